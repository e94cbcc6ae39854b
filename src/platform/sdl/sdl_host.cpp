/*
 * Implements the host's platform side on SDL: one resizable window with a renderer and a streaming
 * texture of the shown picture size, plus message boxes, game controllers read as joysticks,
 * cursors and full-screen modes. PresentFrame fills the texture, and Redraw copies it into
 * PictureRect. While windowed, that rectangle leaves room for the menu bar above and the side
 * panel on the right; in full screen it centres or scales the picture. SetMenuBar, SetSidePanel
 * and SetScale resize the window so the picture keeps its size. The destructor releases whatever
 * was created, so a partly failed CreateWindow needs no cleanup of its own.
 */
#include "platform/sdl/sdl_host.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "text/strings.h"
#include "ui/dialog_texts.h"
#include "video/colour_table.h"
#include "video/cursor_images.h"
#include "video/display.h"

namespace korvanta {
namespace {

constexpr int kShownWidth = 256;

// Joystick axes as the system reports them: 0 to 65535 with the centre in
// the middle, so the pads' centre rule reads controllers like joysticks.
constexpr int32_t kAxisRange = 65535;

int32_t AxisPosition(SDL_GameController* controller, SDL_GameControllerAxis axis, SDL_GameControllerButton minus,
                     SDL_GameControllerButton plus) {
    // SDL gives -32768 to 32767; adding 32768 maps that onto 0 to 65535. For example, -32768
    // becomes 0 and a centred 0 becomes 32768.
    int32_t value = SDL_GameControllerGetAxis(controller, axis) + 32768;
    // The direction pad counts as the stick held fully over.
    if (SDL_GameControllerGetButton(controller, minus)) value = 0;
    // The plus button is checked last, so it wins when both directions are held.
    if (SDL_GameControllerGetButton(controller, plus)) value = kAxisRange;
    return value;
}

}  // namespace

SdlHost::SdlHost() {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

SdlHost::~SdlHost() {
    wave_.Close();
    for (auto*& controller : controllers_)
        if (controller) SDL_GameControllerClose(controller);
    for (SDL_Cursor* cursor : {gunCursor_, paddleCursor_})
        if (cursor) SDL_FreeCursor(cursor);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlHost::CreateWindow(int scale) {
    window_ = SDL_CreateWindow(GetString(kStrWindowTitle), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kShownWidth * scale, kShownHeight * scale, SDL_WINDOW_RESIZABLE);
    // On a failure after the window exists, whatever was created stays for the destructor to
    // release.
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
    scale_ = scale;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kShownWidth,
                                 kShownHeight);
    if (!texture_) return false;
    // The new window is cleared to black and shown before the first frame arrives.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

bool SdlHost::ShowMessage(std::string_view text, MessageKind kind) {
    std::string message(text);
    const char* caption = GetString(MessageCaption(kind));
    if (kind != MessageKind::Question) {
        // Error and TimerFailure use the error icon, Warning the warning icon, and every other
        // kind the information icon. When the box can't be shown, the text goes to the log; either
        // way the result is true.
        Uint32 flags = kind == MessageKind::Error || kind == MessageKind::TimerFailure ? SDL_MESSAGEBOX_ERROR
                       : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, caption, message.c_str(), window_) != 0)
            SDL_Log("%s", message.c_str());
        return true;
    }
    const std::string yes = DialogString(kDlgCommon, kTextYes, CurrentLanguage());
    const std::string no = DialogString(kDlgCommon, kTextNo, CurrentLanguage());
    // Yes returns 1 and is the Enter default; No returns 0 and is the Escape default. The answer
    // is true only when the box was shown and Yes was pressed, so a failed box counts as no.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
    };
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, window_, caption, message.c_str(), 2, buttons, nullptr};
    int pressed = 0;
    return SDL_ShowMessageBox(&data, &pressed) == 0 && pressed == 1;
}

void SdlHost::SetWindowTitle(std::string_view title) {
    if (window_) SDL_SetWindowTitle(window_, std::string(title).c_str());
}

void SdlHost::SetWindowIcon(int resourceId) {
    if (!window_) return;
    // Seven cartridge icons: a 16x16 cartridge in one of seven colours.
    static constexpr uint32_t kColours[7] = {0xC03030, 0x3060C0, 0x30A040, 0xC0A020, 0x9040B0, 0x20A0A0, 0x707070};
    // The unsigned cast keeps the index within 0 to 6 even for ids below 170.
    uint32_t colour = kColours[static_cast<unsigned>(resourceId - 170) % 7];
    std::vector<uint32_t> pixels(16 * 16, 0);
    for (int y = 2; y < 15; ++y)
        for (int x = 1; x < 15; ++x) pixels[y * 16 + x] = 0xFF000000 | (y < 6 && x > 3 && x < 12 ? 0xE0E0E0 : colour);
    // The surface borrows the pixel vector at 64 bytes per row. It is freed right after
    // SDL_SetWindowIcon, while the vector still lives.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 16, 16, 32, 64, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlHost::NoteKey(int virtualKey, bool down) { keys_.Note(virtualKey, down); }

bool SdlHost::IsKeyDown(int virtualKey) { return keys_.IsDown(virtualKey); }

void SdlHost::OpenControllers() {
    // Controllers that were unplugged are closed first, which frees their slots.
    for (auto*& controller : controllers_) {
        if (controller && !SDL_GameControllerGetAttached(controller)) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
    }
    // Each game controller that isn't already open, judged by instance id, takes the first free
    // slot; with no free slot it stays unopened.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = false;
        for (auto* controller : controllers_)
            if (controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) open = true;
        if (open) continue;
        for (auto*& controller : controllers_) {
            if (!controller) {
                controller = SDL_GameControllerOpen(i);
                break;
            }
        }
    }
}

int SdlHost::JoystickCount() { return static_cast<int>(controllers_.size()); }

bool SdlHost::GetJoystickCaps(int number, JoystickCaps& caps) {
    // Only numbers 0 and 1 with an open controller are reported. The range matches AxisPosition's
    // 0 to 65535 on both axes.
    if (number < 0 || number >= 2 || !controllers_[number]) return false;
    caps = JoystickCaps{0, kAxisRange, 0, kAxisRange};
    return true;
}

bool SdlHost::ReadJoystick(int number, JoystickPosition& position) {
    if (number < 0 || number >= 2 || !controllers_[number]) return false;
    SDL_GameController* c = controllers_[number];
    position.x = AxisPosition(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    position.y = AxisPosition(c, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Buttons 1-4 as a joystick numbers them: B, A, Back (Select), Start.
    static constexpr SDL_GameControllerButton kButtons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                            SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START,
                                                            SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
    position.buttons = 0;
    // Bit i is set when kButtons[i] is held; for example, A and Start held give bits 0 and 3,
    // value 9.
    for (int i = 0; i < 6; ++i)
        if (SDL_GameControllerGetButton(c, kButtons[i])) position.buttons |= 1u << i;
    return true;
}

void SdlHost::Exit(int code) {
    // std::exit does not run destructors of local objects, so SDL is shut down here directly.
    SDL_Quit();
    std::exit(code);
}

bool SdlHost::StartTimer(uint32_t periodMs, bool periodic) {
    // The start time comes from SDL's millisecond tick count, and success is always reported.
    timer_.Start(SDL_GetTicks(), periodMs, periodic);
    return true;
}

void SdlHost::PresentFrame(const Display& display, const Ppu& ppu) {
    if (!texture_) return;
    void* pixels = nullptr;
    int pitch = 0;
    // If the texture can't be locked, this frame is dropped.
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    // When the texture's rows are exactly 4 bytes per pixel apart, the picture is converted
    // straight into it. Otherwise it goes through a temporary buffer copied row by row at the
    // texture's pitch.
    if (pitch == kShownWidth * 4) {
        display.ConvertPicture(ppu, static_cast<uint32_t*>(pixels));
    } else {
        std::vector<uint32_t> picture(kShownWidth * kShownHeight);
        display.ConvertPicture(ppu, picture.data());
        for (int y = 0; y < kShownHeight; ++y)
            SDL_memcpy(static_cast<uint8_t*>(pixels) + y * pitch, &picture[y * kShownWidth], kShownWidth * 4);
    }
    SDL_UnlockTexture(texture_);
    Redraw();
}

void SdlHost::Redraw() {
    if (!renderer_) return;
    SDL_RenderClear(renderer_);
    SDL_Rect picture = PictureRect();
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    // The overlay callback runs after the picture is copied, so whatever it draws lies on top.
    if (drawOverlay) drawOverlay();
    SDL_RenderPresent(renderer_);
}

bool SdlHost::FullScreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN); }

void SdlHost::SetMenuBar(int height, bool shownInFullScreen) {
    // The full-screen flag is stored even when the height is unchanged.
    barInFullScreen_ = shownInFullScreen;
    if (height == barHeight_) return;
    // The window grows by the bar, so the picture keeps its size.
    barHeight_ = height;
    // The window is resized only when windowed and not maximised. SetScale then sizes it to the
    // picture plus the new bar; for example, scale 2 gives a width of 512 plus the side panel.
    if (window_ && !FullScreen() && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) SetScale(scale_);
}

void SdlHost::SetSidePanel(int width) {
    if (width == sideWidth_) return;
    // change is negative when the panel shrinks. The window width moves by the same amount, so the
    // picture keeps its width.
    const int change = width - sideWidth_;
    sideWidth_ = width;
    if (!window_ || FullScreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_SetWindowSize(window_, windowWidth + change, windowHeight);
    // A window grown past the screen's right edge moves left to show the panel.
    SDL_Rect screen{};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0 &&
        x + windowWidth + change > screen.x + screen.w)
        SDL_SetWindowPosition(window_, std::max(screen.x, screen.x + screen.w - windowWidth - change), y);
    Redraw();
}

bool SdlHost::MenuBarShown() const { return FullScreen() ? barInFullScreen_ : true; }

SDL_Rect SdlHost::PictureRect() const {
    int width = kShownWidth, height = kShownHeight;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
    // Windowed, the picture starts under the bar at the left and stops short of the side panel. It
    // is never narrower or shorter than 1 pixel.
    if (!FullScreen()) return SDL_Rect{0, barHeight_, std::max(1, width - sideWidth_), std::max(1, height - barHeight_)};
    // Full screen: x1 and x2 centred, maximised the whole screen, custom
    // the given size centred; the bar is drawn over the picture.
    int w = kShownWidth, h = kShownHeight;
    // For example, a 1920-wide output in mode 1 gives a 512-wide picture starting at x 704. A
    // custom size with a zero side falls back to 1x, and a picture larger than the output is
    // pinned at 0.
    if (fullSizeMode_ == 1) w *= 2, h *= 2;
    if (fullSizeMode_ == 2) w = width, h = height;
    if (fullSizeMode_ == 3 && fullSizeX_ > 0 && fullSizeY_ > 0) w = fullSizeX_, h = fullSizeY_;
    return SDL_Rect{std::max(0, (width - w) / 2), std::max(0, (height - h) / 2), w, h};
}

void SdlHost::SetScale(int scale) {
    if (!window_) return;
    scale_ = scale;
    // Full screen is left and a maximised window is restored before sizing, so the new size
    // applies to a normal window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, kShownWidth * scale + sideWidth_, kShownHeight * scale + barHeight_);
    Redraw();
}

void SdlHost::SetClientSize(int width, int height) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_RestoreWindow(window_);
    // The given size is the picture area; the side panel and the bar are added on.
    SDL_SetWindowSize(window_, width + sideWidth_, height + barHeight_);
    Redraw();
}

void SdlHost::Maximize() {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_MaximizeWindow(window_);
    Redraw();
}

bool SdlHost::EnterFullScreen(int width, int height, int bits, int sizeMode, int sizeX, int sizeY) {
    if (!window_) return false;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_DisplayMode mode{};
    bool found = false;
    // Looks on the window's display for a mode with the same width, height and bits per pixel.
    for (int i = 0, count = SDL_GetNumDisplayModes(display); i < count && !found; ++i)
        found = SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == width && mode.h == height &&
                static_cast<int>(SDL_BITSPERPIXEL(mode.format)) == bits;
    // The desktop's own mode needs no mode change.
    SDL_DisplayMode desktop{};
    bool same = found && SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == mode.w &&
                desktop.h == mode.h && desktop.format == mode.format;
    // A match with the desktop's own mode uses desktop full screen; otherwise the mode is set and
    // real full screen is entered. Any failure returns to windowed and leaves the size settings
    // untouched.
    if (!found || (!same && SDL_SetWindowDisplayMode(window_, &mode) != 0) ||
        SDL_SetWindowFullscreen(window_, same ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
        return false;
    }
    fullSizeMode_ = sizeMode;
    fullSizeX_ = sizeX;
    fullSizeY_ = sizeY;
    Redraw();
    return true;
}

void SdlHost::SetFullScreenSize(int sizeMode, int sizeX, int sizeY) {
    fullSizeMode_ = sizeMode;
    fullSizeX_ = sizeX;
    fullSizeY_ = sizeY;
    Redraw();
}

namespace {
// The Windows program's cursor images, opaque where they are drawn.
SDL_Cursor* MakeCursor(int id) {
    std::vector<uint32_t> pixels = CursorImage(id);
    // Non-zero pixels get full alpha; zero pixels stay transparent.
    for (uint32_t& pixel : pixels) pixel = pixel ? 0xFF000000 | pixel : 0;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kCursorSize, kCursorSize, 32,
                                                            kCursorSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, kCursorHotSpot, kCursorHotSpot);
    SDL_FreeSurface(image);
    return cursor;
}
}  // namespace

void SdlHost::SetPictureCursor(PictureCursor cursor) {
    // Asking for the cursor already shown does nothing.
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (cursor == PictureCursor::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Cursor* shown = SDL_GetDefaultCursor();
    if (cursor != PictureCursor::System) {
        SDL_Cursor*& made = cursor == PictureCursor::Gun ? gunCursor_ : paddleCursor_;
        // Gun and paddle cursors are made on first use and kept until the destructor. If making
        // one fails, the system cursor is shown.
        if (!made) made = MakeCursor(cursor == PictureCursor::Gun ? kCursorGun : kCursorPaddle);
        if (made) shown = made;
    }
    SDL_SetCursor(shown);
}

void SdlHost::LeaveFullScreen() {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, 0);
    Redraw();
}

bool SdlHost::ReadWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!renderer_) return false;
    SDL_Rect picture = PictureRect();
    width = picture.w;
    height = picture.h;
    // Only the picture rectangle is read, at 4 bytes a pixel in RGB888, into a buffer sized to
    // match. The result is false without a renderer or when reading fails.
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SDL_RenderReadPixels(renderer_, &picture, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
}

}  // namespace korvanta
