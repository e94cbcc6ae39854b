// The Linux desktop host: an SDL2 window that shows the picture, SDL's audio
// queue as the wave output, the keyboard as Windows virtual-key codes, game
// controllers as joysticks 1 and 2, and the tick timer on the main loop's
// thread (so a tick never runs beside a command that changes the machine).
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/loop_timer.h"
#include "input/ext_devices.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/sdl/sdl_wave.h"

namespace korvanta {

class SdlHost final : public BoardDialogHost {
public:
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Creates the window at `scale` times the picture; false on failure.
    bool CreateWindow(int scale);

    bool ShowMessage(std::string_view text, MessageKind kind) override;
    void SetWindowTitle(std::string_view title) override;
    void SetWindowIcon(int resourceId) override;
    bool IsKeyDown(int virtualKey) override;
    int JoystickCount() override;
    bool GetJoystickCaps(int number, JoystickCaps& caps) override;
    bool ReadJoystick(int number, JoystickPosition& position) override;
    WaveOutput* GetWaveOutput() override { return &wave_; }
    uint32_t Milliseconds() override { return SDL_GetTicks(); }
    void SleepMilliseconds(uint32_t ms) override { SDL_Delay(ms); }
    void Exit(int code) override;
    bool StartTimer(uint32_t periodMs, bool periodic) override;
    void StopTimer() override { timer_.Stop(); }
    void PresentFrame(const Display& display, const Ppu& ppu) override;

    // Key events from the loop keep the key-down table current. A key
    // pressed and released before the next frame still reads as down until
    // ForgetTaps, so a quick tap reaches the pads for at least one frame.
    void NoteKey(int virtualKey, bool down);
    // Called after frames have run: the taps have been seen.
    void ForgetTaps() { keys_.ForgetTaps(); }
    // Game controllers come and go.
    void OpenControllers();
    // The window size: 1-3 times the picture (plus the menu bar), a client
    // area of width x height, or full screen.
    void SetScale(int scale);
    void SetClientSize(int width, int height);
    void Maximize();
    // Full screen at the display mode width x height x bits (the picture
    // sized by `sizeMode` as the full-screen size modes say); false when
    // SDL cannot set it, and the window is left as it was.
    bool EnterFullScreen(int width, int height, int bits, int sizeMode, int sizeX, int sizeY);
    void LeaveFullScreen();
    bool FullScreen() const;
    // The mouse cursor: the system's, the gun's or the paddle's, or none.
    void SetPictureCursor(PictureCursor cursor);
    // The picture's size in full screen, as for EnterFullScreen.
    void SetFullScreenSize(int sizeMode, int sizeX, int sizeY);
    // The menu bar's height above the picture; in full screen the bar is
    // drawn over the picture while `barShown` is set.
    void SetMenuBar(int height, bool shownInFullScreen);
    bool MenuBarShown() const;
    int MenuBarHeight() const { return barHeight_; }
    // Where the picture is drawn in the window.
    SDL_Rect PictureRect() const;
    // A panel of this width right of the picture in a window (the debug
    // console, as the Windows program places its window beside the main
    // one): the window grows by it, and shrinks again at 0.
    void SetSidePanel(int width);
    int SidePanel() const { return FullScreen() ? 0 : sideWidth_; }
    // Draws the last presented picture and the overlay (the menu bar and
    // dialogs), then shows the window.
    void Redraw();
    std::function<void()> drawOverlay;
    // The picture area's current contents as 0x00RRGGBB pixels.
    bool ReadWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height);
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }

    // Milliseconds until the next tick is due (0: now), or -1 without a timer.
    int MillisecondsToTick() const { return timer_.MillisecondsToTick(SDL_GetTicks()); }
    // The id to tick with when the timer is due, and its next due time.
    uint32_t TakeTick() { return timer_.Take(SDL_GetTicks()); }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SdlWaveOutput wave_;
    KeyTable keys_;
    std::array<SDL_GameController*, 2> controllers_{};
    int barHeight_ = 0;
    int sideWidth_ = 0;
    PictureCursor cursor_ = PictureCursor::System;
    SDL_Cursor* gunCursor_ = nullptr;
    SDL_Cursor* paddleCursor_ = nullptr;
    bool barInFullScreen_ = false;
    int scale_ = 2;
    int fullSizeMode_ = 0;
    int fullSizeX_ = 0, fullSizeY_ = 0;
    LoopTimer timer_;
};

}  // namespace korvanta
