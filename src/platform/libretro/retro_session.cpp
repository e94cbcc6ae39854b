/*
 * Runs one game for a libretro front end on the headless host, the frame driver and the input
 * system. The constructor wires the load options and the pads. Load opens the game and fixes the
 * state size. Each RunFrame drives one frame: the host's PresentFrame converts the picture, and
 * the wave capture collects mixer samples, which are turned here into stereo pairs. The front
 * end's options live in members and ApplyOptions writes them into the console again after every
 * change and every loaded state.
 */
#include "platform/libretro/retro_session.h"

#include <algorithm>
#include <cstring>

#include "disk/disk_system.h"
#include "media/kor.h"
#include "media/save_file.h"
#include "media/stream.h"

namespace korvanta {
namespace {

// Room for what a state may grow by after the game was loaded (a chunk only
// some states carry).
constexpr size_t kStateSlack = 4096;

}  // namespace

// Only pads 0 and 1 take the front end's buttons; any other pad index keeps what the input system
// gave it.
void RetroSession::FrontEndPads::PadFrame(int padIndex, PadButtons& pad) {
    if (padIndex == 0 || padIndex == 1) pad = buttons[padIndex];
}

bool RetroSession::Host::ShowMessage(std::string_view text, MessageKind kind) {
    // The front end receives every message first, then the headless host handles it as it does for
    // the runner.
    if (session_.message_) session_.message_(text);
    return HeadlessHost::ShowMessage(text, kind);
}

void RetroSession::Host::PresentFrame(const Display& display, const Ppu& ppu) {
    // The picture lands in picture_, which retro_run hands to the front end; shown_ records that a
    // picture came during this frame.
    display.ConvertPicture(ppu, session_.picture_.data());
    session_.shown_ = true;
}

RetroSession::RetroSession(std::string systemFolder, std::function<void(std::string_view)> message)
    : message_(std::move(message)) {
    // As the runner runs: every frame drawn, at the normal speed, pad 1 and
    // 2 connected and fed by the front end.
    speed_.drawFrame = 1;
    speed_.fullSpeed = 0;
    load_.diskBiosFolderUse = true;
    load_.diskBiosFolder = systemFolder;
    load_.programFolder = systemFolder;
    // Loading may pick an expansion device, and the input system rebuilds its devices for that
    // selection.
    load_.rebuildDevices = [this](int selection) { input_.RebuildDevices(selection); };
    console_.boardLinks.programFolder = systemFolder;
    console_.boardLinks.display = &display_;
    input_.RebuildDevices(0);
    // The pads are fed through the movie hook, so each frame the front end's buttons take the
    // place of the keys.
    input_.movie = &pads_;
}

RetroSession::~RetroSession() = default;

bool RetroSession::Load(const std::string& path) {
    if (!OpenGame(console_, path, load_)) return false;
    console_.machine.RunState = 1;
    capture_ = std::make_unique<WaveCapture>(console_, host_, kSampleRate);
    MemoryStream state;
    // The state size is measured on a state written right after the game opened, plus the slack: a
    // 30000-byte state gives 34096.
    if (!WriteBlock(console_, state, 0, kKorState, nullptr)) return false;
    stateSize_ = state.Data().size() + kStateSlack;
    ApplyOptions();
    return true;
}

void RetroSession::RunFrame() {
    shown_ = false;
    samples_.clear();
    // With no game loaded nothing runs, so the frame yields no picture and no samples.
    if (!console_.mapper) return;
    capture_->BeforeFrame();
    driver_.RunOneFrame();
    capture_->AfterFrame();
    // The mixer's 8-bit mono samples, finished three frames at a time, as
    // the 16-bit stereo pairs front ends take.
    std::vector<uint8_t>& played = host_.waveOutput->played;
    samples_.resize(played.size() * 2);
    for (size_t i = 0; i < played.size(); ++i) {
        // The 8-bit samples are centred on 128: 128 becomes 0, 255 becomes 32512 and 0 becomes
        // -32768; left and right get the same value.
        const int16_t sample = static_cast<int16_t>((played[i] - 128) * 256);
        samples_[2 * i] = samples_[2 * i + 1] = sample;
    }
    // Emptying the capture's buffer keeps these samples from being sent again with the next frame.
    played.clear();
}

bool RetroSession::SaveState(void* data, size_t size) {
    // A buffer smaller than the fixed size is refused even when the current state would fit; the
    // bytes after the state are zeroed so each save fills the whole buffer.
    if (!console_.mapper || size < stateSize_) return false;
    MemoryStream state;
    if (!WriteBlock(console_, state, 0, kKorState, nullptr) || state.Data().size() > size) return false;
    std::memcpy(data, state.Data().data(), state.Data().size());
    std::memset(static_cast<uint8_t*>(data) + state.Data().size(), 0, size - state.Data().size());
    return true;
}

bool RetroSession::LoadState(const void* data, size_t size) {
    if (!console_.mapper) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    MemoryStream state(std::vector<uint8_t>(bytes, bytes + size));
    if (!LoadKorState(console_, state, 0, load_, false)) return false;
    // A loaded state replaces the sound and VS settings with its own, so the front end's options
    // are written back over them.
    ApplyOptions();
    return true;
}

std::span<uint8_t> RetroSession::SaveRam() {
    if (!console_.mapper || !console_.mapper->batteryBacked) return {};
    return console_.machine.sram;
}

bool RetroSession::IsDiskSystem() const {
    return console_.mapper && console_.mapper->mapperNumber == kDiskSystemMapper;
}

unsigned RetroSession::DiskSides() {
    uint32_t count = 0;
    // The mapper answers through the pointer passed as the message argument; for other games the
    // count stays 0.
    if (IsDiskSystem()) console_.mapper->Message(kDiskGetSideCount, reinterpret_cast<intptr_t>(&count));
    return count;
}

unsigned RetroSession::DiskSide() {
    uint32_t side = 0;
    if (IsDiskSystem()) console_.mapper->Message(kDiskGetSide, reinterpret_cast<intptr_t>(&side));
    return side;
}

bool RetroSession::DiskEjected() {
    uint8_t ejected = 0;
    if (IsDiskSystem()) console_.mapper->Message(kDiskGetEjected, reinterpret_cast<intptr_t>(&ejected));
    return ejected != 0;
}

void RetroSession::SetDiskEjected(bool ejected) {
    // The eject or insert message is sent only when it changes the current state.
    if (IsDiskSystem() && ejected != DiskEjected()) console_.mapper->Message(ejected ? kDiskEject : kDiskInsert, 0);
}

bool RetroSession::SelectDiskSide(unsigned side) {
    if (!IsDiskSystem() || side >= DiskSides()) return false;
    console_.mapper->Message(static_cast<int>(side), 0);
    return true;
}

void RetroSession::SetExpansionDevice(int selection) {
    expansionDevice_ = selection;
    input_.RebuildDevices(selection);
}

void RetroSession::SetChannelMask(uint8_t mask) {
    channelMask_ = mask;
    ApplyOptions();
}

// A game counts as VS Unisystem when bit 0 of header byte 7 is set.
bool RetroSession::IsVsUnisystem() const { return console_.mapper && (console_.game.header[7] & 1) != 0; }

void RetroSession::SetVsPalette(int palette) {
    vsPalette_ = palette;
    ApplyOptions();
}

void RetroSession::SetVsDipSwitches(uint8_t dip) {
    vsDip_ = dip;
    ApplyOptions();
}

// The options hold over what a loaded game or state brings.
void RetroSession::ApplyOptions() {
    console_.apu.channelMask = channelMask_;
    if (!IsVsUnisystem()) return;
    // A value of -1 stands for the front end's "game" choice, which leaves the game's own palette
    // or switches in place.
    if (vsPalette_ >= 0) console_.mapper->vsSettings.ApplyVsPalette(display_, vsPalette_);
    if (vsDip_ >= 0) console_.mapper->vsDipSwitches = static_cast<uint8_t>(vsDip_);
}

}  // namespace korvanta
