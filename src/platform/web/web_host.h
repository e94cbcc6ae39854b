// The browser host: the keyboard as Windows virtual-key codes (a key event's
// keyCode is one), the gamepads as joysticks 1 and 2, WebAudio as the wave
// output, and the tick timer on the page's one thread, polled by the main
// loop between animation frames. The picture goes to the user interface,
// which draws it on the canvas with WebGL 2 under its menus.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/loop_timer.h"
#include "platform/imgui/imgui_dialogs.h"
#include "input/mouse_state.h"
#include "platform/web/web_wave.h"

namespace korvanta {


class WebHost final : public BoardDialogHost {
public:
    // Questions are the browser's confirm box, which waits; the other boxes
    // are shown by the user interface without stopping the page (a page
    // that waited on them could not draw them).
    bool ShowMessage(std::string_view text, MessageKind kind) override;
    void SetWindowTitle(std::string_view title) override;
    bool IsKeyDown(int virtualKey) override { return keys.IsDown(virtualKey); }
    int JoystickCount() override { return 2; }
    bool GetJoystickCaps(int number, JoystickCaps& caps) override;
    bool ReadJoystick(int number, JoystickPosition& position) override;
    WaveOutput* GetWaveOutput() override { return &wave_; }
    uint32_t Milliseconds() override;
    bool StartTimer(uint32_t periodMs, bool periodic) override;
    void StopTimer() override { timer_.Stop(); }
    void PresentFrame(const Display& display, const Ppu& ppu) override;

    // A clock that moves only when told (?frames= and ?bench=): frames then
    // come one per tick with no lateness, every one of them drawn, whatever
    // the browser's pace.
    void UseSteadyClock() { steady_ = true; }
    bool SteadyClock() const { return steady_; }
    void AdvanceClock(int ms) { steadyNow_ += static_cast<uint32_t>(std::max(ms, 0)); }

    int MillisecondsToTick() { return timer_.MillisecondsToTick(Milliseconds()); }
    uint32_t TakeTick() { return timer_.Take(Milliseconds()); }

    // The last presented picture (0x00RRGGBB, 256 x the shown height) and
    // whether it changed since the interface last took it.
    const std::vector<uint32_t>& Picture() const { return picture_; }
    bool TakePictureChange() { return std::exchange(pictureChanged_, false); }

    struct Notice {
        std::string text;
        MessageKind kind;
    };
    // Messages the interface has yet to show.
    std::deque<Notice> notices;
    KeyTable keys;
    // Off while a benchmark measures the emulation alone.
    bool convertPictures = true;

private:
    LoopTimer timer_;
    bool steady_ = false;
    uint32_t steadyNow_ = 0;
    WebWaveOutput wave_;
    std::vector<uint32_t> picture_;
    bool pictureChanged_ = false;
};

}  // namespace korvanta
