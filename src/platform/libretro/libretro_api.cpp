// The libretro API over one RetroSession: the only file that includes
// libretro.h. Pads 1 and 2 are joypads on ports 1 and 2; port 3 is the
// expansion port (a light gun, the Arkanoid paddle as a mouse, or the
// Oekakids tablet as a pointer). Disk System sides are the front end's disk
// images.
#include <libretro.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/libretro/retro_session.h"
#include "input/vs_settings.h"
#include "text/strings.h"

namespace {

using korvanta::RetroSession;

// The front end's callbacks, kept from the retro_set_* calls; every other function reads them from
// these globals.
retro_environment_t environment;
retro_video_refresh_t videoRefresh;
retro_audio_sample_batch_t audioBatch;
retro_input_poll_t inputPoll;
retro_input_state_t inputState;
retro_log_printf_t logPrintf;
// The one game being run: null until retro_load_game succeeds and again after retro_unload_game or
// retro_deinit, so most entry points test it first.
std::unique_ptr<RetroSession> session;
// The device last chosen for port 3, kept even without a session so that retro_load_game can apply
// it to the game it opens.
unsigned expansionDevice = RETRO_DEVICE_NONE;
// The paddle's position, 0 to 255, moved by the mouse's relative X motion every frame; it starts
// in the middle.
int32_t paddleX = 128;

// Ports count from 0 in libretro, so index 2 is the third port, the expansion port.
constexpr unsigned kExpansionPort = 2;
constexpr unsigned kLightGun = RETRO_DEVICE_LIGHTGUN;
constexpr unsigned kPaddle = RETRO_DEVICE_MOUSE;
constexpr unsigned kTablet = RETRO_DEVICE_POINTER;

// Each emulator message goes to the log when the front end gave one, and on screen for 180 frames,
// three seconds at 60 frames a second; the copy gives both calls a string ending in zero.
void ShowFrontEndMessage(std::string_view text) {
    const std::string line(text);
    if (logPrintf) logPrintf(RETRO_LOG_WARN, "%s\n", line.c_str());
    retro_message message{line.c_str(), 180};
    if (environment) environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

// ------------------------------------------------------------ options

const retro_variable kVariables[] = {
    {"korvanta_square1", "Square channel 1; enabled|disabled"},
    {"korvanta_square2", "Square channel 2; enabled|disabled"},
    {"korvanta_triangle", "Triangle channel; enabled|disabled"},
    {"korvanta_noise", "Noise channel; enabled|disabled"},
    {"korvanta_sample", "Sample (DPCM) channel; enabled|disabled"},
    {"korvanta_expansion_sound", "Cartridge and Disk System sound; enabled|disabled"},
    {"korvanta_vs_palette", "VS Unisystem palette; game|1|2|3|4|5|6|7|8"},
    {"korvanta_vs_dip", "VS Unisystem DIP switches; game|custom"},
    {"korvanta_vs_dip1", "VS DIP switch 1 (custom); off|on"},
    {"korvanta_vs_dip2", "VS DIP switch 2 (custom); off|on"},
    {"korvanta_vs_dip3", "VS DIP switch 3 (custom); off|on"},
    {"korvanta_vs_dip4", "VS DIP switch 4 (custom); off|on"},
    {"korvanta_vs_dip5", "VS DIP switch 5 (custom); off|on"},
    {"korvanta_vs_dip6", "VS DIP switch 6 (custom); off|on"},
    {"korvanta_vs_dip7", "VS DIP switch 7 (custom); off|on"},
    {"korvanta_vs_dip8", "VS DIP switch 8 (custom); off|on"},
    {nullptr, nullptr},
};

// The front end's value for an option, or an empty string when there is no environment, the call
// fails or the value is null. Every caller compares with a single choice, so an empty value acts
// as the first choice listed.
std::string Variable(const char* key) {
    retro_variable variable{key, nullptr};
    if (environment && environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value) return variable.value;
    return {};
}

// Channel bit i stays set unless option i reads "disabled", so with all six enabled the mask is
// 0x3F. The VS options are read only for VS Unisystem games.
void ApplyVariables() {
    if (!session) return;
    uint8_t mask = 0;
    const char* channels[] = {"korvanta_square1", "korvanta_square2", "korvanta_triangle",
                              "korvanta_noise",   "korvanta_sample",  "korvanta_expansion_sound"};
    // The loop index follows the order of channels: bit 0 is square 1 and bit 5 the expansion
    // sound.
    for (int i = 0; i < 6; ++i)
        if (Variable(channels[i]) != "disabled") mask |= static_cast<uint8_t>(1 << i);
    session->SetChannelMask(mask);
    if (!session->IsVsUnisystem()) return;
    const std::string palette = Variable("korvanta_vs_palette");
    // The choices 1 to 8 become palettes 0 to 7, so "3" gives 2; "game" leaves the session's
    // palette setting alone.
    if (!palette.empty() && palette != "game") session->SetVsPalette(std::stoi(palette) - 1);
    // In custom mode, switch n sets bit n-1 of the box mask: switches 1 and 4 on give 0x09, which
    // VsDipByteFromBoxes turns into the DIP byte.
    if (Variable("korvanta_vs_dip") == "custom") {
        uint8_t boxes = 0;
        for (int i = 0; i < 8; ++i)
            if (Variable(("korvanta_vs_dip" + std::to_string(i + 1)).c_str()) == "on") boxes |= static_cast<uint8_t>(1 << i);
        session->SetVsDipSwitches(korvanta::VsDipByteFromBoxes(boxes));
    }
}

// ------------------------------------------------------------ disk sides

bool SetEjectState(bool ejected) {
    // Ejecting is refused for games other than Disk System games, and the front end sees the
    // failure.
    if (!session || !session->IsDiskSystem()) return false;
    session->SetDiskEjected(ejected);
    return true;
}
bool GetEjectState() { return session && session->DiskEjected(); }
// With no game loaded, these callbacks answer 0 or false; otherwise they forward to the session's
// disk side functions.
unsigned GetImageIndex() { return session ? session->DiskSide() : 0; }
bool SetImageIndex(unsigned index) { return session && session->SelectDiskSide(index); }
unsigned GetNumImages() { return session ? session->DiskSides() : 0; }
// The front end can neither replace nor add disk images: the sides come only from the loaded file.
bool ReplaceImageIndex(unsigned, const retro_game_info*) { return false; }
bool AddImageIndex() { return false; }

// The callbacks in the order that retro_disk_control_callback declares them.
retro_disk_control_callback diskControl{SetEjectState, GetEjectState,     GetImageIndex, SetImageIndex,
                                        GetNumImages,  ReplaceImageIndex, AddImageIndex};

// ------------------------------------------------------------ input

const retro_controller_description kPads[] = {{"Pad", RETRO_DEVICE_JOYPAD}};
// The expansion choices; retro_set_controller_port_device maps these device types to the session's
// selections.
const retro_controller_description kExpansion[] = {
    {"None", RETRO_DEVICE_NONE},
    {"Light gun", kLightGun},
    {"Arkanoid paddle", kPaddle},
    {"Oekakids tablet", kTablet},
};
// Ports 1 and 2 offer only the joypad and port 3 offers the four expansion choices; the null entry
// ends the list.
const retro_controller_info kPorts[] = {{kPads, 1}, {kPads, 1}, {kExpansion, 4}, {nullptr, 0}};

// The joypad's buttons for the pad's A, B, Select, Start, Up, Down, Left
// and Right.
constexpr unsigned kJoypadIds[korvanta::kPadButtons] = {RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_SELECT,
                                  RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_UP,   RETRO_DEVICE_ID_JOYPAD_DOWN,
                                  RETRO_DEVICE_ID_JOYPAD_LEFT,  RETRO_DEVICE_ID_JOYPAD_RIGHT};

// A front end's -0x7FFF..0x7FFF screen coordinate as a picture coordinate.
int32_t PictureCoordinate(int16_t value, int32_t size) {
    // Adding 0x7FFF gives 0 to 0xFFFE, which is then scaled by size over 0xFFFF: for a size of
    // 256, -0x7FFF gives 0, 0 gives 127 and 0x7FFF gives 255.
    return static_cast<int32_t>((static_cast<int32_t>(value) + 0x7FFF) * size / 0xFFFF);
}

// Polls once a frame and copies both pads' eight buttons into the session, then reads port 3 only
// for the chosen pointing device. With no device, or any other type, it returns before the pointer
// is touched.
void ReadInput() {
    inputPoll();
    for (unsigned pad = 0; pad < 2; ++pad) {
        korvanta::PadButtons buttons{};
        for (int b = 0; b < korvanta::kPadButtons; ++b)
            buttons[b] = inputState(pad, RETRO_DEVICE_JOYPAD, 0, kJoypadIds[b]) ? 1 : 0;
        session->SetPad(static_cast<int>(pad), buttons);
    }
    korvanta::MouseState& pointer = session->Pointer();
    bool fire = false;
    switch (expansionDevice) {
        case kLightGun:
            // The light gun and the tablet give absolute positions, mapped onto the 256 by 224
            // picture.
            pointer.x = PictureCoordinate(static_cast<int16_t>(inputState(kExpansionPort, kLightGun, 0, RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X)), 256);
            pointer.y = PictureCoordinate(static_cast<int16_t>(inputState(kExpansionPort, kLightGun, 0, RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y)), 224);
            fire = inputState(kExpansionPort, kLightGun, 0, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER) != 0;
            break;
        case kPaddle:
            // The mouse reports motion since the last poll, so the paddle adds it to its last
            // position and clamps the sum: from 250, a motion of +10 stops at 255.
            paddleX = std::clamp<int32_t>(paddleX + inputState(kExpansionPort, kPaddle, 0, RETRO_DEVICE_ID_MOUSE_X), 0, 255);
            pointer.x = paddleX;
            fire = inputState(kExpansionPort, kPaddle, 0, RETRO_DEVICE_ID_MOUSE_LEFT) != 0;
            break;
        case kTablet:
            pointer.x = PictureCoordinate(static_cast<int16_t>(inputState(kExpansionPort, kTablet, 0, RETRO_DEVICE_ID_POINTER_X)), 256);
            pointer.y = PictureCoordinate(static_cast<int16_t>(inputState(kExpansionPort, kTablet, 0, RETRO_DEVICE_ID_POINTER_Y)), 224);
            fire = inputState(kExpansionPort, kTablet, 0, RETRO_DEVICE_ID_POINTER_PRESSED) != 0;
            break;
        default: return;
    }
    // The pointer is clipped to the picture before its left button is set from the trigger, the
    // mouse button or the pen's contact.
    korvanta::ClipToPicture(pointer.x, pointer.y);
    pointer.SetButton(korvanta::kMouseLeft, fire);
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

// Stores the environment and announces the core to the front end: a game is required, and it lists
// the options, the ports and the disk control. The log interface is optional; without it, messages
// only go on screen.
RETRO_API void retro_set_environment(retro_environment_t callback) {
    environment = callback;
    bool noGame = false;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(kVariables));
    environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(kPorts));
    environment(RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE, &diskControl);
    retro_log_callback log{};
    if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) logPrintf = log.log;
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { videoRefresh = callback; }
// Sound goes only through the batch callback, so the single-sample callback is ignored.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { audioBatch = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { inputPoll = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { inputState = callback; }

RETRO_API void retro_init() {}
// Deinitialising drops any game that is still loaded.
RETRO_API void retro_deinit() { session.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Korvanta";
    info->library_version = korvanta::GetString(korvanta::kStrProgramNameVersion);
    info->valid_extensions = "nes|nez|fds|kor";
    // The session opens the game from its path, so the front end is asked for a path rather than
    // the file's data.
    info->need_fullpath = true;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    // The base and maximum sizes are both 256 by 224; an aspect of 0 lets the front end derive it
    // from width over height.
    info->geometry = {RetroSession::kWidth, RetroSession::kHeight, RetroSession::kWidth, RetroSession::kHeight, 0.0f};
    info->timing = {RetroSession::kFramesPerSecond, static_cast<double>(RetroSession::kSampleRate)};
}

// Only port 3 matters. The device is kept, and with a game loaded it becomes the session's
// selection: 3 for the light gun, 7 for the paddle, 8 for the tablet, and 0 for anything else.
RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
    if (port != kExpansionPort) return;
    expansionDevice = device;
    if (!session) return;
    const int selection = device == kLightGun ? 3 : device == kPaddle ? 7 : device == kTablet ? 8 : 0;
    session->SetExpansionDevice(selection);
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    // The core opens files itself, so a path is required.
    if (!game || !game->path) return false;
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    // The picture is 32-bit XRGB, four bytes a pixel; when the front end refuses that format, no
    // game is loaded.
    if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
    const char* system = nullptr;
    // The system folder holds the Disk System BIOS; when the front end names none, the session
    // gets an empty folder name.
    environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &system);
    session = std::make_unique<RetroSession>(system ? system : "", ShowFrontEndMessage);
    // On failure the session is dropped, so the other entry points see no game.
    if (!session->Load(game->path)) {
        session.reset();
        return false;
    }
    // The device chosen before the game existed, and the current options, are applied now that a
    // session exists.
    retro_set_controller_port_device(kExpansionPort, expansionDevice);
    ApplyVariables();
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() { session.reset(); }
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void retro_reset() {
    if (session) session->console().SoftReset();
}

RETRO_API void retro_run() {
    if (!session) return;
    bool updated = false;
    // Options changed in the front end are applied before reading input, so this frame already
    // runs with them.
    if (environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) ApplyVariables();
    ReadInput();
    session->RunFrame();
    // The pitch is 256 pixels of four bytes, 1024 bytes. The picture is sent every frame, whether
    // or not FrameShown says it is new.
    videoRefresh(session->Picture(), RetroSession::kWidth, RetroSession::kHeight, RetroSession::kWidth * 4);
    auto samples = session->Samples();
    // Samples are interleaved left and right values, so half their count is the number of stereo
    // frames. The batch callback may take fewer than offered, and the loop sends the rest from
    // where it stopped.
    for (size_t done = 0; done < samples.size() / 2;)
        done += audioBatch(samples.data() + 2 * done, samples.size() / 2 - done);
}

// The size was fixed when the game loaded, so buffers the front end sizes from it still fit later
// states.
RETRO_API size_t retro_serialize_size() { return session ? session->StateSize() : 0; }
RETRO_API bool retro_serialize(void* data, size_t size) { return session && session->SaveState(data, size); }
RETRO_API bool retro_unserialize(const void* data, size_t size) { return session && session->LoadState(data, size); }

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API void* retro_get_memory_data(unsigned id) {
    if (!session) return nullptr;
    // A game without battery RAM has an empty span, which is reported as no memory at all.
    if (id == RETRO_MEMORY_SAVE_RAM) return session->SaveRam().empty() ? nullptr : session->SaveRam().data();
    if (id == RETRO_MEMORY_SYSTEM_RAM) return session->SystemRam().data();
    return nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
    if (!session) return 0;
    if (id == RETRO_MEMORY_SAVE_RAM) return session->SaveRam().size();
    if (id == RETRO_MEMORY_SYSTEM_RAM) return session->SystemRam().size();
    return 0;
}

}  // extern "C"
