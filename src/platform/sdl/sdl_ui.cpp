/*
 * Joins the shared Dear ImGui interface to SDL's window and renderer. Init creates the ImGui
 * context and both back ends and gives the host a drawOverlay callback, which Redraw uses; the
 * destructor unhooks it before shutting the back ends down. The main loop offers every event to
 * TakeEvent before the game sees it, then calls UpdateCursor. RunModal polls events in a loop of
 * its own and returns only when the dialog closes or quit is asked. The remaining overrides
 * forward the menu bar, full-screen and window-size questions to SdlHost.
 */
#include "platform/sdl/sdl_ui.h"

#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "platform/imgui/imgui_debug_console.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_video.h"

namespace korvanta {
namespace {

// The locale messages are shown in, as the C library would choose it.
std::string_view SystemLocale() {
    // The variables are checked in the order LC_ALL, LC_MESSAGES, LANG, and the first one set and
    // non-empty wins. With none set, the view is empty.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace

SdlUi::SdlUi(SdlHost& host, Shell& shell) : ImGuiUi(shell), host_(host) {}

SdlUi::~SdlUi() {
    // The back ends are shut down only when ready_ is set. The overlay is unhooked first, so a
    // later Redraw no longer calls into ImGui.
    if (!ready_) return;
    host_.drawOverlay = nullptr;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool SdlUi::Init() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the settings file is ours alone
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 0;
    // On failure, the context is destroyed again and no overlay is hooked, so the host never draws
    // through ImGui.
    if (!ImGui_ImplSDL2_InitForSDLRenderer(host_.Window()) || !ImGui_ImplSDLRenderer_Init(host_.Renderer())) {
        ImGui::DestroyContext();
        return false;
    }
    StartLanguage(SystemLocale());
    // Between NewFrame and Render there is no finished overlay to draw.
    host_.drawOverlay = [] {
        if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
    };
    return true;
}

void SdlUi::NewBackendFrame() {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void SdlUi::Present() { host_.Redraw(); }
// Dropping the font texture makes the renderer back end build it again from the new font atlas on
// its next frame.
void SdlUi::FontsChanged() { ImGui_ImplSDLRenderer_DestroyFontsTexture(); }
bool SdlUi::FullScreen() const { return host_.FullScreen(); }
bool SdlUi::MenuBarShown() const { return host_.MenuBarShown(); }
int SdlUi::MenuBarHeight() const { return host_.MenuBarHeight(); }
void SdlUi::SetMenuBar(int height, bool shownInFullScreen) { host_.SetMenuBar(height, shownInFullScreen); }

bool SdlUi::TakeEvent(const SDL_Event& event) {
    if (!ready_) return false;
    // std::exchange clears the flag as it reads it, so only the one text event that follows a
    // menu-opening Alt+letter is dropped.
    if (event.type == SDL_TEXTINPUT && std::exchange(dropAccessText_, false)) return true;
    // Any new key-down clears the flag, so a later text event is not mistaken for the access
    // key's.
    if (event.type == SDL_KEYDOWN) dropAccessText_ = false;
    // ImGui sees every event, including those returned as not taken, so its key and mouse state
    // stays current.
    ImGui_ImplSDL2_ProcessEvent(&event);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode key = event.key.keysym.sym;
            bool alt = event.key.keysym.mod & KMOD_ALT;
            // Alt and a menu's access key open that menu, as on Windows.
            if (alt && ((key < 128 && std::isalpha(key)) || key == '/') && OpenMenuByAccessKey(static_cast<char>(key))) {
                dropAccessText_ = true;
                return true;
            }
            // Escape is kept only when EscapePressed reports it as used; otherwise it falls to the
            // keyboard test below.
            if (key == SDLK_ESCAPE && EscapePressed()) return true;
            return io.WantCaptureKeyboard || menuOpen_;
        }
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard || menuOpen_;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            if (io.WantCaptureMouse) return true;
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && LeftClickInFullScreen())
                return true;
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_RIGHT) RightClick();
            // The wheel test comes first, so a wheel event's fields are never read as a button's.
            // A click above the picture's top edge, on the menu bar, is kept, while a right click
            // below it runs RightClick and still reaches the game.
            return event.type != SDL_MOUSEWHEEL && event.button.y < host_.PictureRect().y;
        default: return false;
    }
}

void SdlUi::UpdateCursor() {
    if (!ready_) return;
    SDL_Point mouse{};
    SDL_GetMouseState(&mouse.x, &mouse.y);
    const SDL_Rect picture = host_.PictureRect();
    // The device cursor appears only over the picture, and only while no ImGui window wants the
    // mouse and no menu or popup is open.
    const bool overPicture = SDL_PointInRect(&mouse, &picture) && !ImGui::GetIO().WantCaptureMouse && !menuOpen_ &&
                             !popupOpen_;
    host_.SetPictureCursor(overPicture ? PictureCursorOf(shell_.input, host_.FullScreen()) : PictureCursor::System);
}

void SdlUi::DrawWindows() {
    // The side panel's width is set every frame from whether the debug console is shown, so hiding
    // the console shrinks the window again.
    host_.SetSidePanel(shell_.debugDialog.Shown() ? kDebugConsoleWidth : 0);
    if (shell_.debugDialog.Shown()) {
        const SDL_Rect picture = host_.PictureRect();
        // The console is placed right of the picture while a side panel exists; otherwise -1 is
        // passed.
        DrawDebugConsoleWindow(shell_.debugDialog, Language(), host_.SidePanel() ? picture.x + picture.w : -1);
    }
}

void SdlUi::RunModal(const std::function<bool()>& panel) {
    if (!ready_) return;
    // The previous modal flag is restored at the end, so a dialog opened from another dialog
    // leaves the outer one modal.
    bool wasModal = shell_.driver.modal;
    shell_.driver.modal = true;
    host_.SetPictureCursor(PictureCursor::System);
    bool open = true;
    closeModal_ = false;
    std::vector<std::string> dropped;
    // Dialogs are used by keyboard too: Tab and the arrows move between
    // controls, Space presses; Enter and Escape are the dialogs' own.
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiConfigFlags flags = io.ConfigFlags;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // The window grows to show the whole dialog, and gets its size back.
    int savedWidth = 0, savedHeight = 0;
    SDL_GetWindowSize(host_.Window(), &savedWidth, &savedHeight);
    bool grown = false;
    // A key let go in the frame it went down is let go a frame later, so
    // the dialog sees the press (a quick tap is otherwise lost).
    std::vector<SDL_Event> lateKeyUps;
    // The loop ends when the panel closes, when closeModal_ is set, or on quit. quitRequested then
    // also ends the main loop.
    while (open && !closeModal_ && !quitRequested) {
        // Key-ups held back in the last pass are fed here, after ImGui has drawn one frame with
        // the key down.
        for (SDL_Event& up : lateKeyUps) ImGui_ImplSDL2_ProcessEvent(&up);
        lateKeyUps.clear();
        std::vector<SDL_Scancode> pressed;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // keyCapture sees each non-repeating key-down first, and a key it takes goes nowhere
            // else.
            if (event.type == SDL_KEYDOWN && !event.key.repeat && keyCapture &&
                keyCapture(VirtualKeyFromSdl(event.key.keysym)))
                continue;
            if (event.type == SDL_KEYDOWN) pressed.push_back(event.key.keysym.scancode);
            // A key pressed and released within one pass (10 ms) keeps its release for the next
            // pass.
            if (event.type == SDL_KEYUP &&
                std::find(pressed.begin(), pressed.end(), event.key.keysym.scancode) != pressed.end()) {
                lateKeyUps.push_back(event);
                continue;
            }
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT) quitRequested = true;
            // The files of one drop come one event each: the handler
            // takes them together, as the first of them names the output.
            if (event.type == SDL_DROPBEGIN) dropped.clear();
            if (event.type == SDL_DROPFILE) {
                dropped.push_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            if (event.type == SDL_DROPCOMPLETE && !dropped.empty()) {
                if (dropHandler) dropHandler(dropped);
                dropped.clear();
            }
        }
        open = ModalFrame(panel);
        int width = 0, height = 0;
        SDL_GetWindowSize(host_.Window(), &width, &height);
        const int barHeight = host_.MenuBarHeight();
        const int wantWidth = static_cast<int>(ReportedDialogWidth()) + 16;
        const int wantHeight = static_cast<int>(ReportedDialogHeight()) + barHeight + 16;
        // The window only grows during a dialog, and never in full screen. A 512x480 window with a
        // 600x300 dialog and a 20-pixel bar becomes 616x480.
        if (open && !host_.FullScreen() && ReportedDialogWidth() > 0 && (wantWidth > width || wantHeight > height)) {
            SDL_SetWindowSize(host_.Window(), std::max(width, wantWidth), std::max(height, wantHeight));
            grown = true;
        }
        RunDeferred();
        SDL_Delay(10);
    }
    // The saved size comes back only if the window was grown, and not when the dialog ended in
    // full screen.
    if (grown && !host_.FullScreen()) {
        SDL_SetWindowSize(host_.Window(), savedWidth, savedHeight);
        host_.Redraw();
    }
    io.ConfigFlags = flags;
    closeModal_ = false;
    // The keys held when the dialog closed must not stay held for the pads.
    shell_.driver.modal = wasModal;
}

// Returns true for the window commands handled here; false leaves the command to the shared
// interface.
bool SdlUi::RunWindowCommand(int command) {
    switch (command) {
        case kCmdFullScreen: SwitchDisplayMode(host_, shell_, -1); return true;
        case kCmdVideoOptions:
            if (std::optional<int> mode = RunVideoDialog(*this, shell_)) SwitchDisplayMode(host_, shell_, *mode);
            // Runs whether or not the dialog chose a display mode.
            ApplyTopMost(host_, shell_);
            return true;
        case kCmdSizeX1: SetSizeMode(host_, shell_, 0); return true;
        case kCmdSizeX2: SetSizeMode(host_, shell_, 1); return true;
        // 768 is three times the picture's 256-pixel width.
        case kCmdSizeX3: SetSizeMode(host_, shell_, 3, 768, 672); return true;
        case kCmdMaximize: SetSizeMode(host_, shell_, 2); return true;
        default: return false;
    }
}

}  // namespace korvanta
