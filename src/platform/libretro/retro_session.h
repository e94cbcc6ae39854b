// One game run for a libretro front end, with nothing emulated differently
// from the command-line runner: the same deterministic host (its clock and
// the mixer in ticks of three frames), the same frame driver and pads. The
// front end's calls map onto it one to one; libretro.h stays in the file
// that exports the API.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/frame_driver.h"
#include "input/input_system.h"
#include "media/loader.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/wave_capture.h"
#include "video/display.h"

namespace korvanta {

class RetroSession {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 224;
    static constexpr double kFramesPerSecond = 60.0;
    static constexpr uint32_t kSampleRate = 44100;

    // `systemFolder` holds the Disk System BIOS; `message` receives the
    // emulator's messages (shown by the front end).
    RetroSession(std::string systemFolder, std::function<void(std::string_view)> message);
    ~RetroSession();

    // Opens and powers on a game; false after its message.
    bool Load(const std::string& path);

    // The buttons of pad 1 or 2 (0 or 1) for the next frames.
    void SetPad(int pad, const PadButtons& buttons) { pads_.buttons[pad & 1] = buttons; }
    // The expansion-port device (0 none, 3 light gun, 7 paddle, 8 tablet)
    // and the pointer the pointing devices read, in picture coordinates.
    void SetExpansionDevice(int selection);
    int ExpansionDevice() const { return expansionDevice_; }
    MouseState& Pointer() { return input_.mouse; }

    // One frame. The picture is new when FrameShown(); Samples() are the
    // 16-bit stereo pairs the mixer finished during the frame.
    void RunFrame();
    bool FrameShown() const { return shown_; }
    const uint32_t* Picture() const { return picture_.data(); }
    std::span<const int16_t> Samples() const { return samples_; }

    // The snapshot of the running game through the state chunks, padded to
    // a size fixed when the game was loaded.
    size_t StateSize() const { return stateSize_; }
    bool SaveState(void* data, size_t size);
    bool LoadState(const void* data, size_t size);

    // Battery RAM (empty for a game without a battery) and work RAM.
    std::span<uint8_t> SaveRam();
    std::span<uint8_t> SystemRam() { return console_.machine.ram; }

    // The Disk System's sides; all answer 0 or false for other games.
    bool IsDiskSystem() const;
    unsigned DiskSides();
    unsigned DiskSide();
    bool DiskEjected();
    void SetDiskEjected(bool ejected);
    bool SelectDiskSide(unsigned side);

    // What a player sets in the settings dialogs that still matters here:
    // the sound channels (bit n: channel n on), and for VS Unisystem games
    // the palette (0-7) and the DIP switch byte.
    void SetChannelMask(uint8_t mask);
    bool IsVsUnisystem() const;
    void SetVsPalette(int palette);
    void SetVsDipSwitches(uint8_t dip);

    Console& console() { return console_; }

private:
    // The front end's buttons for pads 1 and 2, in place of the keys.
    struct FrontEndPads final : PadMovieHook {
        void PadFrame(int padIndex, PadButtons& buttons) override;
        std::array<PadButtons, 2> buttons{};
    };
    class Host final : public HeadlessHost {
    public:
        explicit Host(RetroSession& session) : session_(session) {}
        bool ShowMessage(std::string_view text, MessageKind kind) override;
        void PresentFrame(const Display& display, const Ppu& ppu) override;

    private:
        RetroSession& session_;
    };
    void ApplyOptions();

    std::function<void(std::string_view)> message_;
    Host host_{*this};
    Console console_{host_};
    Display display_;
    KeyConfig keys_;
    InputSystem input_{console_, keys_};
    LoadOptions load_;
    FrontEndPads pads_;
    SpeedSettings speed_;
    FrameDriver driver_{console_, &input_, &display_, speed_};
    std::unique_ptr<WaveCapture> capture_;
    std::vector<uint32_t> picture_ = std::vector<uint32_t>(kWidth * kHeight);
    std::vector<int16_t> samples_;
    bool shown_ = false;
    size_t stateSize_ = 0;
    int expansionDevice_ = 0;
    uint8_t channelMask_ = 0x3F;
    int vsPalette_ = -1;
    int vsDip_ = -1;
};

}  // namespace korvanta
