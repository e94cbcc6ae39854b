// The libretro core through a small front end of our own: the core is
// loaded with dlopen as a front end loads it, fed scripted pads, and its
// pictures and sound are compared with the runner's; states, save RAM, disk
// sides and a game that cannot load.
#include <gtest/gtest.h>

#if __has_include(<libretro.h>)
#include <dlfcn.h>
#include <libretro.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "disk_fixture.h"
#include "movie/movie.h"
#include "platform/headless/input_script.h"
#include "png_reader.h"
#include "runner_fixture.h"

namespace korvanta::test {
namespace {

// The front end: one core loaded once for the whole test program (a core
// keeps one game at a time), its callbacks answering from this object.
struct FrontEnd {
    // The dlopen handle, null until Open succeeds; Open returns early once it is set, so the
    // callbacks are registered and retro_init runs once per process unless a test calls
    // retro_deinit and retro_init itself.
    void* library = nullptr;
    std::map<std::string, void*> symbols;
    // Handed to the core as a c_str() pointer on GET_SYSTEM_DIRECTORY, so tests set it before
    // Load.
    std::string systemFolder;
    std::vector<std::string> messages;
    // The last frame, width pixels per row, with the core's row padding removed.
    std::vector<uint32_t> picture;
    // Interleaved left and right samples, appended by every Audio call and cleared only by Load.
    std::vector<int16_t> sound;
    std::map<std::string, std::string> variables;
    InputScript script;
    // The number of Run calls since Load; Input reads the script at this frame, and tests set it
    // back to replay the same pads.
    int64_t frame = 0;
    unsigned pixelFormat = 99;
    // Zeroed so that get_num_images stays null until the core hands over its disk control
    // interface.
    retro_disk_control_callback disk{};

    // A missing symbol gives a null pointer, which callers invoke without a check.
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    // The libretro callbacks are plain functions without a user pointer, so they reach this one
    // object through the function-local static.
    static FrontEnd& Instance() {
        static FrontEnd frontEnd;
        return frontEnd;
    }

    bool Open() {
        if (library) return true;
        library = dlopen(KORVANTA_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        // Callbacks are registered before retro_init, and the input poll does nothing because
        // Input reads the script directly.
        Get<void (*)(retro_environment_t)>("retro_set_environment")(Environment);
        Get<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(Video);
        Get<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(Audio);
        Get<void (*)(retro_input_poll_t)>("retro_set_input_poll")([] {});
        Get<void (*)(retro_input_state_t)>("retro_set_input_state")(Input);
        Get<void (*)()>("retro_init")();
        return true;
    }

    static bool Environment(unsigned command, void* data) {
        FrontEnd& f = Instance();
        // Only the commands handled here return true; GET_VARIABLE answers from variables and
        // returns false with a null value for an unknown key.
        switch (command) {
            case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: f.pixelFormat = *static_cast<unsigned*>(data); return true;
            case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
                *static_cast<const char**>(data) = f.systemFolder.c_str();
                return true;
            case RETRO_ENVIRONMENT_SET_MESSAGE: f.messages.push_back(static_cast<retro_message*>(data)->msg); return true;
            case RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE:
                f.disk = *static_cast<retro_disk_control_callback*>(data);
                return true;
            case RETRO_ENVIRONMENT_GET_VARIABLE: {
                auto* variable = static_cast<retro_variable*>(data);
                auto it = f.variables.find(variable->key);
                variable->value = it == f.variables.end() ? nullptr : it->second.c_str();
                return it != f.variables.end();
            }
            default: return false;
        }
    }
    // pitch is the core's row stride in bytes and may exceed width * 4, so each row is copied on
    // its own into rows of exactly width pixels.
    static void Video(const void* data, unsigned width, unsigned height, size_t pitch) {
        FrontEnd& f = Instance();
        f.picture.resize(width * height);
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(&f.picture[y * width], static_cast<const uint8_t*>(data) + y * pitch, width * 4);
    }
    // frames counts stereo pairs, so 2 * frames samples are appended, and all of them are reported
    // as taken.
    static size_t Audio(const int16_t* data, size_t frames) {
        Instance().sound.insert(Instance().sound.end(), data, data + 2 * frames);
        return frames;
    }
    static int16_t Input(unsigned port, unsigned device, unsigned, unsigned id) {
        FrontEnd& f = Instance();
        // Only joypads on ports 0 and 1 are scripted; anything else reads 0.
        if (port > 1 || device != RETRO_DEVICE_JOYPAD) return 0;
        // Maps each PadButtons index to its libretro id; the script's packed bits for the current
        // frame are unpacked, then the requested id is looked up.
        static constexpr unsigned kIds[kPadButtons] = {RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_B,
                                                       RETRO_DEVICE_ID_JOYPAD_SELECT, RETRO_DEVICE_ID_JOYPAD_START,
                                                       RETRO_DEVICE_ID_JOYPAD_UP,     RETRO_DEVICE_ID_JOYPAD_DOWN,
                                                       RETRO_DEVICE_ID_JOYPAD_LEFT,   RETRO_DEVICE_ID_JOYPAD_RIGHT};
        PadButtons buttons{};
        UnpackPad(f.script.Buttons(f.frame, static_cast<int>(port)), buttons);
        for (int b = 0; b < kPadButtons; ++b)
            if (kIds[b] == id) return buttons[b];
        return 0;
    }

    // messages, sound and frame are reset so a test sees only this game's output; the core gets
    // only the path with no data, so it reads the file itself.
    bool Load(const std::string& path) {
        messages.clear();
        sound.clear();
        frame = 0;
        retro_game_info info{path.c_str(), nullptr, 0, nullptr};
        return Get<bool (*)(const retro_game_info*)>("retro_load_game")(&info);
    }
    void Unload() { Get<void (*)()>("retro_unload_game")(); }
    // frame grows after retro_run, so during a run Input reads the script at the number of frames
    // already run.
    void Run() {
        Get<void (*)()>("retro_run")();
        ++frame;
    }
    std::vector<uint8_t> Serialize() {
        std::vector<uint8_t> state(Get<size_t (*)()>("retro_serialize_size")());
        EXPECT_TRUE(Get<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size()));
        return state;
    }
    bool Unserialize(const std::vector<uint8_t>& state) {
        return Get<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size());
    }
    std::pair<uint8_t*, size_t> Memory(unsigned id) {
        return {static_cast<uint8_t*>(Get<void* (*)(unsigned)>("retro_get_memory_data")(id)),
                Get<size_t (*)(unsigned)>("retro_get_memory_size")(id)};
    }
    // FNV-1a constants, folding whole 32-bit pixels rather than bytes, so two frames compare by
    // one number.
    uint64_t PictureHash() const {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t p : picture) hash = (hash ^ p) * 1099511628211ull;
        return hash;
    }
};

class Libretro : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty core path means the core was not built, so the test is skipped before any
        // library is opened.
        if (std::string(KORVANTA_LIBRETRO_CORE).empty()) GTEST_SKIP() << "built without libretro.h";
        ASSERT_TRUE(f.Open()) << dlerror();
        // Script and variables are reset because the singleton outlives each test.
        f.script = InputScript{};
        f.variables.clear();
    }
    void TearDown() override {
        if (f.library) f.Unload();
    }
    FrontEnd& f = FrontEnd::Instance();
    ScratchDir dir;
};

// The runner writes a PNG of its last frame; it is read back and masked to its RGB bits, since the
// X byte of the core's XRGB8888 may differ.
std::vector<uint32_t> RunnerPicture(const ScratchDir& dir, const std::string& arguments) {
    RunnerRun run = RunRunner(dir, arguments + " -o " + Quoted(dir.File("shot.png")));
    EXPECT_EQ(run.status, 0) << run.output;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(ReadOwnPng(ReadFileBytes(dir.File("shot.png")), width, height, pixels));
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// The same game with the same pads gives the runner's pictures and sound,
// frame for frame.
TEST_F(Libretro, PicturesAndSoundAreTheRunners) {
    const std::string pads = std::string(KORVANTA_TESTS_DIR) + "/identity/pads.txt";
    auto bytes = ReadFileBytes(pads);
    std::string error;
    for (const std::string& game : {BuildRom("demo.nes"), BuildRom("game.nes"), SharedRom("programs/hello_mmc3.nes")}) {
        SCOPED_TRACE(game);
        f.script = InputScript{};
        ASSERT_TRUE(ParseInputScript(std::string(bytes.begin(), bytes.end()), f.script, error));
        ASSERT_TRUE(f.Load(game));
        EXPECT_EQ(f.pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);
        // The core runs on from each checkpoint while the runner starts fresh with -f frames each
        // time, so both must reach the same picture by different paths.
        for (int frames : {100, 300, 600}) {
            while (f.frame < frames) f.Run();
            const auto expected = RunnerPicture(
                dir, "-f " + std::to_string(frames) + " --input " + Quoted(pads) + " " + Quoted(game));
            std::vector<uint32_t> shown = f.picture;
            for (uint32_t& p : shown) p &= 0xFFFFFF;
            EXPECT_TRUE(shown == expected) << "frame " << frames;
        }
        // Past its 44-byte header, the runner's WAV holds one unsigned 8-bit sample per byte; byte
        // 200 must match a left sample of (200 - 128) × 256 = 18432, and the right sample must
        // equal the left, so the core gives two samples per WAV byte.
        RunnerRun run = RunRunner(dir, "-f 600 --input " + Quoted(pads) + " -w " + Quoted(dir.File("s.wav")) + " " +
                                           Quoted(game));
        auto wav = ReadFileBytes(dir.File("s.wav"));
        ASSERT_GT(wav.size(), 44u);
        ASSERT_EQ(f.sound.size(), 2 * (wav.size() - 44));
        size_t differing = 0;
        for (size_t i = 44; i < wav.size(); ++i)
            differing += f.sound[2 * (i - 44)] != static_cast<int16_t>((wav[i] - 128) * 256) ||
                         f.sound[2 * (i - 44) + 1] != f.sound[2 * (i - 44)];
        EXPECT_EQ(differing, 0u);
        f.Unload();
    }
}

// A state taken at frame 300 and restored after 300 more frames replays
// the same frames, in the same instance and in a freshly loaded one; a
// thousand saves and loads in a row leave memory as it was.
TEST_F(Libretro, StatesReplayTheSameFrames) {
    const std::string game = SharedRom("programs/hello_mmc3.nes");
    std::string error;
    // Start at frame 60, Right+A over frames 150 to 400 and Down+Left over 401 to 600, so the 300
    // frames after the state see the input change.
    ASSERT_TRUE(ParseInputScript("60 Start\n150-400 Right+A\n401-600 Down+Left\n", f.script, error));
    ASSERT_TRUE(f.Load(game));
    while (f.frame < 300) f.Run();
    const auto state = f.Serialize();
    EXPECT_EQ(state.size(), f.Serialize().size()) << "the size is fixed";
    // The picture of each frame run after the state.
    auto run = [&] {
        // frame is set back to 300 so Input replays the same script frames on every call.
        f.frame = 300;
        std::vector<uint64_t> pictures;
        for (int i = 0; i < 300; ++i) {
            f.Run();
            pictures.push_back(f.PictureHash());
        }
        return pictures;
    };
    const auto first = run();
    ASSERT_TRUE(f.Unserialize(state));
    EXPECT_EQ(run(), first);

    f.Unload();
    // retro_deinit then retro_init give a fresh instance; the reloaded game runs 10 frames so the
    // state restores over a different point.
    f.Get<void (*)()>("retro_deinit")();
    f.Get<void (*)()>("retro_init")();
    ASSERT_TRUE(f.Load(game));
    for (int i = 0; i < 10; ++i) f.Run();
    ASSERT_TRUE(f.Unserialize(state));
    EXPECT_EQ(run(), first) << "restored in a fresh instance";

    auto resident = [] {
        // The second field of /proc/self/statm is the resident size in pages.
        std::ifstream statm("/proc/self/statm");
        long size = 0, pages = 0;
        statm >> size >> pages;
        return pages;
    };
    // Twenty warm-up rounds let lasting allocations settle before the baseline is taken.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(f.Unserialize(f.Serialize()));
    const long before = resident();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(f.Unserialize(f.Serialize()));
#if !defined(__SANITIZE_ADDRESS__)  // its quarantine keeps freed memory on purpose
    EXPECT_LT(resident() - before, 64) << "pages gained over 1000 saves and loads";
#endif
    // A 100-byte buffer that is no saved state is refused.
    EXPECT_FALSE(f.Unserialize(std::vector<uint8_t>(100, 0xAB)));
}

// Battery RAM is the front end's save RAM: what it writes back after a
// reload is what the game sees. Games without a battery have none.
TEST_F(Libretro, SaveRamAndWorkRam) {
    auto bytes = ReadFileBytes(BuildRom("demo.nes"));
    const std::string plain = dir.Write("plain.nes", bytes);
    // Bit 1 of iNES header byte 6 marks a battery, so battery.nes differs from plain.nes only
    // there.
    bytes[6] |= 0x02;
    const std::string battery = dir.Write("battery.nes", bytes);
    ASSERT_TRUE(f.Load(plain));
    EXPECT_EQ(f.Memory(RETRO_MEMORY_SAVE_RAM).second, 0u);
    EXPECT_EQ(f.Memory(RETRO_MEMORY_SYSTEM_RAM).second, 2048u);
    f.Unload();

    ASSERT_TRUE(f.Load(battery));
    auto [sram, size] = f.Memory(RETRO_MEMORY_SAVE_RAM);
    ASSERT_EQ(size, 8192u);
    // Each byte holds i * 7 truncated to 8 bits, e.g. entry 40 holds 280 - 256 = 24, so a byte
    // lost on the way back shows.
    for (size_t i = 0; i < size; ++i) sram[i] = static_cast<uint8_t>(i * 7);
    f.Run();
    std::vector<uint8_t> srm(sram, sram + size);  // what the front end writes at unload
    f.Unload();
    ASSERT_TRUE(f.Load(battery));
    // The saved bytes go into the reloaded game's save RAM before its first frame, as a front end
    // restores them after load.
    std::memcpy(f.Memory(RETRO_MEMORY_SAVE_RAM).first, srm.data(), srm.size());
    f.Run();
    auto [after, afterSize] = f.Memory(RETRO_MEMORY_SAVE_RAM);
    EXPECT_TRUE(std::equal(after, after + afterSize, srm.begin()));
    EXPECT_FALSE(fs::exists(dir.File("battery.sav"))) << "the front end keeps the save";
}

// The Disk System's sides are the front end's disk images: eject, choose a
// side, insert; the BIOS comes from the system folder.
TEST_F(Libretro, DiskSidesThroughDiskControl) {
    // The BIOS is written into the system folder the core asks for, and the image holds four
    // sides, numbered 0 to 3.
    WriteBytes(dir.File("disksys.rom"), TestBios());
    f.systemFolder = dir.path.string();
    const std::string image = dir.Write("game.fds", MakeDiskImage(4));
    ASSERT_TRUE(f.Load(image)) << (f.messages.empty() ? "" : f.messages[0]);
    ASSERT_NE(f.disk.get_num_images, nullptr);
    EXPECT_EQ(f.disk.get_num_images(), 4u);
    EXPECT_EQ(f.disk.get_image_index(), 0u);
    EXPECT_FALSE(f.disk.get_eject_state());
    ASSERT_TRUE(f.disk.set_eject_state(true));
    EXPECT_TRUE(f.disk.get_eject_state());
    // Index 3 is the last side and is accepted while ejected; 4 is past the end, is refused, and
    // leaves 3 chosen.
    EXPECT_TRUE(f.disk.set_image_index(3));
    EXPECT_FALSE(f.disk.set_image_index(4));
    ASSERT_TRUE(f.disk.set_eject_state(false));
    EXPECT_FALSE(f.disk.get_eject_state());
    EXPECT_EQ(f.disk.get_image_index(), 3u);
    for (int i = 0; i < 5; ++i) f.Run();
    f.Unload();

    // Without the BIOS the game does not load, and the front end says why.
    f.systemFolder = dir.File("nowhere");
    EXPECT_FALSE(f.Load(image));
    ASSERT_FALSE(f.messages.empty());
    EXPECT_NE(f.messages[0].find("Disksystem BIOS load failed"), std::string::npos) << f.messages[0];
}

// A file that is no game gives false with the emulator's message, and the
// core can load a game afterwards.
TEST_F(Libretro, AGameThatCannotLoad) {
    EXPECT_FALSE(f.Load(dir.Write("junk.nes", std::vector<uint8_t>(100, 0x55))));
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Unknown format type");
    auto mapper = ReadFileBytes(BuildRom("demo.nes"));
    // The iNES mapper number takes its low nibble from the top of byte 6 and its high nibble from
    // the top of byte 7: 0x8 and 0xC make 0xC8 = 200.
    mapper[6] = static_cast<uint8_t>((mapper[6] & 0x0F) | 0x80), mapper[7] = static_cast<uint8_t>((mapper[7] & 0x0F) | 0xC0);
    EXPECT_FALSE(f.Load(dir.Write("mapper.nes", mapper)));
    ASSERT_EQ(f.messages.size(), 1u);
    // rfind at position 0 checks that the message starts with this text.
    EXPECT_EQ(f.messages[0].rfind("Mapper #200 isn't supported.", 0), 0u) << f.messages[0];
    // After two failed loads the core still loads a good game.
    EXPECT_TRUE(f.Load(BuildRom("demo.nes")));
}

}  // namespace
}  // namespace korvanta::test

#endif
