// The Windows host: message boxes, the window title and icon, keys through
// GetAsyncKeyState, joysticks through joyGetPosEx, the multimedia clock and
// timer, waveOut, and GDI drawing of the presented picture.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/host.h"
#include "platform/win32/direct_draw.h"
#include "platform/win32/win32_wave.h"

namespace korvanta {

// Posted to the main window by the periodic timer; wParam is the timer id.
// The tick then runs on the window's thread, between its commands.
inline constexpr UINT kTickMessage = WM_APP + 1;
inline constexpr UINT_PTR kWindowTimerId = 1;

class Win32Host final : public Host {
public:
    ~Win32Host() override;

    bool ShowMessage(std::string_view text, MessageKind kind) override;
    void SetWindowTitle(std::string_view title) override;
    void SetWindowIcon(int resourceId) override;
    bool IsKeyDown(int virtualKey) override;
    int JoystickCount() override;
    bool GetJoystickCaps(int number, JoystickCaps& caps) override;
    bool ReadJoystick(int number, JoystickPosition& position) override;
    WaveOutput* GetWaveOutput() override { return &wave_; }
    uint32_t Milliseconds() override { return timeGetTime(); }
    void SleepMilliseconds(uint32_t ms) override { Sleep(ms); }
    bool StartTimer(uint32_t periodMs, bool periodic) override;
    void StopTimer() override;
    void PresentFrame(const Display& display, const Ppu& ppu) override;
    std::optional<std::string> EditBarcode(std::string_view text, const BarcodeCheck& accept) override;
    std::optional<VsDialogChoice> ShowVsDialog(const VsDialogChoice& current) override;
    void Exit(int code) override { ExitProcess(static_cast<UINT>(code)); }

    // The main window the host draws into and posts ticks to.
    void SetWindow(HWND window) { window_ = window; }
    // The periodic timer's message was taken: the next one may be posted.
    void TickTaken() { tickPosted_ = false; }
    // Draws the last picture into `dc` (WM_PAINT) or the window; false
    // when it did not get there.
    bool Draw(HDC dc);
    // False when the picture did not reach the window.
    bool Redraw();
    // Where the picture goes in the client area: the whole client (null),
    // or a rectangle in full screen with black around it.
    void SetPictureRect(const RECT* rect);
    RECT PictureRect() const;
    // DirectDraw, when the window loaded it; it draws while a method is set up.
    DirectDrawOutput directDraw;
    // Called instead of drawing after each presented frame while set (the
    // best-method search measures the drawing itself).
    std::function<void()> presentStep;
    // The last picture as 0x00RRGGBB pixels, 256 x 224.
    const std::vector<uint32_t>& Picture() const { return picture_; }

private:
    static void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    HWND window_ = nullptr;
    Win32WaveOutput wave_;
    UINT periodicTimer_ = 0;
    bool windowTimer_ = false;
    std::atomic<bool> tickPosted_{false};
    bool pictureRectSet_ = false;
    RECT pictureRect_{};
    std::vector<uint32_t> picture_ = std::vector<uint32_t>(256 * 224, 0);
    // The last picture's marked FrameBuffer values and colour table, for
    // 8-bit screens.
    std::vector<uint8_t> indices_ = std::vector<uint8_t>(256 * 224, 0);
    ColourTable colours_;
};

}  // namespace korvanta
