/*
 * Provides the Windows program's host services: messages and small dialogs on the main window, the
 * title and icon, keyboard and joystick reads, the emulation timer, and the drawing of each frame.
 * Timing takes one of two paths: a periodic multimedia timer whose callback posts kTickMessage to
 * the window, or a 1 ms window timer. PresentFrame stores the converted picture and the palette
 * indices. Draw puts them on screen through DirectDraw when it is active, and through GDI
 * otherwise.
 */
#include "platform/win32/win32_host.h"

#include <algorithm>

#include "platform/win32/bitmap_info.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/game_dialogs.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"
#include "ppu/ppu.h"
#include "video/display.h"

namespace korvanta {
namespace {

constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 224;
constexpr int kJoysticks = 2;

}  // namespace

Win32Host::~Win32Host() {
    // The timer is stopped first, before the wave output closes.
    StopTimer();
    wave_.Close();
}

bool Win32Host::ShowMessage(std::string_view text, MessageKind kind) {
    const char* caption = GetString(MessageCaption(kind));
    std::string_view captionText = caption ? caption : "";
    switch (kind) {
        // Only a question can return false, and only when the answer is No; every other kind
        // returns true.
        case MessageKind::Question: return ShowMessageEx(captionText, MB_YESNO, text) == IDYES;
        case MessageKind::Information: ShowMessageEx(captionText, MB_OK | MB_ICONINFORMATION, text); break;
        case MessageKind::Warning: ShowMessageEx(captionText, MB_OK | MB_ICONWARNING, text); break;
        case MessageKind::Error:
        case MessageKind::TimerFailure: ShowMessageEx(captionText, MB_OK, text); break;
    }
    return true;
}

std::optional<std::string> Win32Host::EditBarcode(std::string_view text, const BarcodeCheck& accept) {
    return EditBarcodeDialog(window_, text, accept);
}

std::optional<Host::VsDialogChoice> Win32Host::ShowVsDialog(const VsDialogChoice& current) {
    return EditVsDialog(window_, current);
}

void Win32Host::SetWindowTitle(std::string_view title) {
    if (window_) SetWindowTextW(window_, Widen(title).c_str());
}

void Win32Host::SetWindowIcon(int resourceId) {
    if (!window_) return;
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId));
    if (!icon) return;
    SetClassLongPtrW(window_, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

bool Win32Host::IsKeyDown(int virtualKey) {
    // Keys outside 1..255 read as up. Bit 0x8000 of the answer is set while the key is held.
    return virtualKey > 0 && virtualKey < 256 && (GetAsyncKeyState(virtualKey) & 0x8000);
}

int Win32Host::JoystickCount() { return kJoysticks; }

bool Win32Host::GetJoystickCaps(int number, JoystickCaps& caps) {
    if (number < 0 || number >= kJoysticks) return false;
    JOYCAPSW joy{};
    // Number 0 is JOYSTICKID1, and number 1 is the next id.
    if (joyGetDevCapsW(JOYSTICKID1 + number, &joy, sizeof joy) != JOYERR_NOERROR) return false;
    caps = JoystickCaps{static_cast<int32_t>(joy.wXmin), static_cast<int32_t>(joy.wXmax),
                        static_cast<int32_t>(joy.wYmin), static_cast<int32_t>(joy.wYmax)};
    return true;
}

bool Win32Host::ReadJoystick(int number, JoystickPosition& position) {
    if (number < 0 || number >= kJoysticks) return false;
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    // Any answer but success means no joystick.
    if (joyGetPosEx(JOYSTICKID1 + number, &info) != JOYERR_NOERROR) return false;
    position.x = static_cast<int32_t>(info.dwXpos);
    position.y = static_cast<int32_t>(info.dwYpos);
    position.buttons = info.dwButtons;
    return true;
}

void CALLBACK Win32Host::TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* host = reinterpret_cast<Win32Host*>(user);
    // One tick waits in the queue at most: a slow tick is not followed by a
    // burst of stale ones.
    if (!host->tickPosted_.exchange(true)) PostMessageW(host->window_, kTickMessage, id ? id : 1, 0);
}

bool Win32Host::StartTimer(uint32_t periodMs, bool periodic) {
    StopTimer();
    if (!window_) return false;
    if (!periodic) {
        // The non-periodic path uses a 1 ms window timer, whose WM_TIMER arrives through the
        // window's own queue.
        windowTimer_ = SetTimer(window_, kWindowTimerId, 1, nullptr) != 0;
        return windowTimer_;
    }
    // A period of 0 (small batches at high speeds) would not start.
    UINT period = periodMs ? periodMs : 1;
    // This flag is cleared before the timer starts so that the first tick can be posted.
    tickPosted_ = false;
    periodicTimer_ = timeSetEvent(period, period, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    return periodicTimer_ != 0;
}

void Win32Host::StopTimer() {
    if (periodicTimer_) timeKillEvent(periodicTimer_);
    periodicTimer_ = 0;
    if (windowTimer_ && window_) KillTimer(window_, kWindowTimerId);
    windowTimer_ = false;
}

void Win32Host::PresentFrame(const Display& display, const Ppu& ppu) {
    display.ConvertPicture(ppu, picture_.data());
    colours_ = display.Colours();
    // The copy starts kShownFirstLine * 256 bytes into the 256-wide frame buffer and takes as many
    // bytes as indices_ holds.
    const uint8_t* shown = ppu.frameBuffer.data() + kShownFirstLine * kPictureWidth;
    std::copy(shown, shown + indices_.size(), indices_.begin());
    // When presentStep is set, it takes over the drawing; otherwise the frame is drawn at once.
    if (presentStep)
        presentStep();
    else
        Redraw();
}

bool Win32Host::Redraw() {
    if (!window_) return false;
    HDC dc = GetDC(window_);
    bool drawn = Draw(dc);
    ReleaseDC(window_, dc);
    return drawn;
}

void Win32Host::SetPictureRect(const RECT* rect) {
    // A null rect clears the picture rectangle, so PictureRect falls back to the whole client
    // area. The whole window is invalidated so that the black borders repaint.
    pictureRectSet_ = rect != nullptr;
    if (rect) pictureRect_ = *rect;
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

RECT Win32Host::PictureRect() const {
    RECT client{};
    if (pictureRectSet_) return pictureRect_;
    if (window_) GetClientRect(window_, &client);
    return client;
}

bool Win32Host::Draw(HDC dc) {
    RECT client = PictureRect();
    if (directDraw.Active()) {
        POINT origin{0, 0};
        // DirectDraw draws in screen coordinates, so the client-relative rectangle is moved by the
        // screen position of the client origin.
        ClientToScreen(window_, &origin);
        OffsetRect(&client, origin.x, origin.y);
        return directDraw.Draw(picture_.data(), indices_.data(), colours_, client);
    }
    if (pictureRectSet_) {
        // Black around the picture: four bands, so the picture never flickers.
        RECT whole{};
        GetClientRect(window_, &whole);
        auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // For a 640 x 480 client with the picture at {64, 0, 576, 480}, the top and bottom bands
        // have no height and are skipped, which leaves {0, 0, 64, 480} and {576, 0, 640, 480}.
        RECT bands[4] = {{whole.left, whole.top, whole.right, client.top},
                         {whole.left, client.bottom, whole.right, whole.bottom},
                         {whole.left, client.top, client.left, client.bottom},
                         {client.right, client.top, whole.right, client.bottom}};
        for (const RECT& band : bands)
            if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
    }
    BITMAPINFO info = TopDownBitmap(kPictureWidth, kPictureHeight);
    int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return false;
    // A rectangle of exactly 256 x 224 is copied without scaling; any other size is stretched.
    if (width == kPictureWidth && height == kPictureHeight)
        return SetDIBitsToDevice(dc, client.left, client.top, kPictureWidth, kPictureHeight, 0, 0, 0, kPictureHeight,
                                 picture_.data(), &info, DIB_RGB_COLORS) > 0;
    // COLORONCOLOR drops rows and columns instead of blending them when the picture shrinks.
    SetStretchBltMode(dc, COLORONCOLOR);
    int lines = StretchDIBits(dc, client.left, client.top, width, height, 0, 0, kPictureWidth, kPictureHeight,
                              picture_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    return lines > 0;  // GDI_ERROR reads as -1
}

}  // namespace korvanta
