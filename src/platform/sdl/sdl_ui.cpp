#include "platform/sdl/sdl_ui.h"

#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <utility>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "platform/sdl/sdl_debug_window.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_file_browser.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_video.h"
#include "text/strings.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

// Fonts with the glyphs of Japanese and Chinese texts, in the order tried.
constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};
// Fonts with the other alphabets and the punctuation.
constexpr const char* kAlphabetFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};
constexpr float kFontSize = 16.0f;

// The locale messages are shown in, as the C library would choose it.
std::string_view SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

// The letter after "&" in a menu text, lower case, or 0.
char AccessKey(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// A stable widget id for a translated label.
std::string Labelled(const std::string& label, const char* id) { return label + "###" + id; }

}  // namespace

SdlUi::SdlUi(SdlHost& host, Shell& shell) : host_(host), shell_(shell) {}

SdlUi::~SdlUi() {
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
    if (!ImGui_ImplSDL2_InitForSDLRenderer(host_.Window()) || !ImGui_ImplSDLRenderer_Init(host_.Renderer())) {
        ImGui::DestroyContext();
        return false;
    }
    ready_ = true;
    int32_t& stored = shell_.settings.language.language;
    if (stored == 0) stored = LanguageOfLocale(SystemLocale());
    language_ = stored == kLanguageJapanese || stored == kLanguageChinese ? stored : kLanguageEnglish;
    SelectLanguage(language_);  // the messages follow the menus
    LoadFonts();
    // Between NewFrame and Render there is no finished overlay to draw.
    host_.drawOverlay = [] {
        if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
    };
    return true;
}

static_assert(std::is_same_v<ImWchar, unsigned short>, "cjkRanges_ holds ImWchar");

void SdlUi::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    // The built-in font draws Latin text. Merged into it, in every language
    // (file names and the language list may be in any script): a font with
    // the other alphabets and punctuation ("–"), then a CJK font for the
    // kana and ideographs, all of Chinese for Chinese, else the common ones
    // (such fonts often lack the rest). English keeps the built-in font's
    // own crisp size.
    const float size = language_ == kLanguageEnglish ? 13.0f : kFontSize;
    ImFontConfig latin;
    latin.SizePixels = size;
    io.Fonts->AddFontDefault(&latin);
    static const ImWchar kAlphabets[] = {0x0100, 0x052F, 0x1E00, 0x1FFF, 0x2000, 0x206F, 0x20A0, 0x20CF,
                                         0x2100, 0x21FF, 0x2460, 0x24FF, 0x25A0, 0x25FF, 0};
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesKorean());
    builder.AddRanges(language_ == kLanguageChinese ? io.Fonts->GetGlyphRangesChineseFull()
                                                    : io.Fonts->GetGlyphRangesJapanese());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    cjkRanges_.assign(ranges.begin(), ranges.end());
    auto merge = [&](std::span<const char* const> paths, const ImWchar* glyphs) {
        ImFontConfig config;
        config.MergeMode = true;
        for (const char* path : paths) {
            std::error_code error;
            if (fs::exists(path, error) && io.Fonts->AddFontFromFileTTF(path, size, &config, glyphs)) return true;
        }
        return false;
    };
    merge(kAlphabetFonts, kAlphabets);
    // Without such a font those texts show as boxes: say why once.
    if (!merge(kCjkFonts, cjkRanges_.data()))
        std::fprintf(stderr, "korvanta: no font with Japanese or Chinese glyphs found (fonts-droid-fallback)\n");
    io.Fonts->Build();
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
}

void SdlUi::SetLanguage(int languageId) {
    language_ = languageId;
    LoadFonts();
}

bool SdlUi::TakeEvent(const SDL_Event& event) {
    if (!ready_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_KEYDOWN: {
            SDL_Keycode key = event.key.keysym.sym;
            bool alt = event.key.keysym.mod & KMOD_ALT;
            // Alt and a menu's access key open that menu, as on Windows.
            if (alt && ((key < 128 && std::isalpha(key)) || key == '/')) {
                auto menus = MainMenu();
                for (size_t i = 0; i < menus.size(); ++i) {
                    char access = AccessKey(menus[i].text.For(language_));
                    if (access == static_cast<char>(key) || (access == '?' && key == '/')) {
                        openTopMenu_ = static_cast<int>(i);
                        if (host_.FullScreen() && !host_.MenuBarShown()) ToggleBar();
                        return true;
                    }
                }
            }
            // Escape closes an open menu, as on Windows, before it hides the bar.
            if (key == SDLK_ESCAPE && (menuOpen_ || popupOpen_)) {
                closeMenus_ = true;
                return true;
            }
            if (key == SDLK_ESCAPE && host_.FullScreen() && !menuOpen_) {
                ToggleBar();
                return true;
            }
            return io.WantCaptureKeyboard || menuOpen_;
        }
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard || menuOpen_;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            if (io.WantCaptureMouse) return true;
            // In full screen a left click shows or hides the bar, unless
            // the mouse is the gun, the paddle or the tablet.
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && host_.FullScreen() &&
                LeftClickTogglesMenuBar(shell_.input)) {
                ToggleBar();
                return true;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_RIGHT &&
                !popup.Items().empty())
                popupRequested_ = true;  // the gun, when there is one, still gets the button
            return event.type != SDL_MOUSEWHEEL && event.button.y < host_.PictureRect().y;
        default: return false;
    }
}

void SdlUi::UpdateCursor() {
    if (!ready_) return;
    SDL_Point mouse{};
    SDL_GetMouseState(&mouse.x, &mouse.y);
    const SDL_Rect picture = host_.PictureRect();
    const bool overPicture = SDL_PointInRect(&mouse, &picture) && !ImGui::GetIO().WantCaptureMouse && !menuOpen_ &&
                             !popupOpen_;
    host_.SetPictureCursor(overPicture ? PictureCursorOf(shell_.input, host_.FullScreen()) : PictureCursor::System);
}

void SdlUi::ToggleBar() { host_.SetMenuBar(host_.MenuBarHeight(), !host_.MenuBarShown()); }

void SdlUi::DrawItems(std::span<const MenuItem> items, const MenuState& state) {
    // The access keys typed while this menu is the innermost one open.
    bool childOpen = false;
    std::vector<std::pair<char, const MenuItem*>> keys;
    std::vector<std::pair<char, int>> entryKeys;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        std::string text = item.text.For(language_);
        std::string id = "m" + std::to_string(item.id) + "_" + std::to_string(i);
        switch (item.kind) {
            case MenuKind::Separator: ImGui::Separator(); break;
            case MenuKind::Command: {
                bool enabled = CommandAllowed(item.id, state);
                if (ImGui::MenuItem(Labelled(MenuLabel(text), id.c_str()).c_str(), MenuKeyText(text).c_str(),
                                    CommandChecked(item.id, state), enabled))
                    pendingCommand_ = item.id;
                if (enabled) keys.emplace_back(AccessKey(text), &item);
                break;
            }
            case MenuKind::Submenu: {
                std::string label = Labelled(MenuLabel(text), id.c_str());
                if (ImGui::BeginMenu(label.c_str())) {
                    childOpen = true;
                    DrawItems(item.children, state);
                    ImGui::EndMenu();
                }
                keys.emplace_back(AccessKey(text), &item);
                break;
            }
            case MenuKind::List:
                for (const MenuEntry& entry : ExpandList(item.list, state, language_)) {
                    bool enabled = entry.enabled && CommandAllowed(entry.id, state);
                    std::string entryId = "e" + std::to_string(entry.id);
                    if (ImGui::MenuItem(Labelled(MenuLabel(entry.text), entryId.c_str()).c_str(), nullptr, false,
                                        enabled))
                        pendingCommand_ = entry.id;
                    if (enabled) entryKeys.emplace_back(AccessKey(entry.text), entry.id);
                }
                break;
        }
    }
    if (childOpen) return;
    ImGuiIO& io = ImGui::GetIO();
    for (ImWchar c : io.InputQueueCharacters) {
        char typed = static_cast<char>(std::tolower(c < 128 ? c : 0));
        if (typed == 0) continue;
        for (auto [access, entry] : entryKeys)
            if (access == typed) {
                pendingCommand_ = entry;
                ImGui::CloseCurrentPopup();
                return;
            }
        for (auto [access, item] : keys) {
            if (access != typed) continue;
            if (item->kind == MenuKind::Command) {
                pendingCommand_ = item->id;
                ImGui::CloseCurrentPopup();
            }
            return;
        }
    }
}

void SdlUi::DrawMenuBar(bool enabled) {
    if (!host_.MenuBarShown()) {
        menuOpen_ = false;
        return;
    }
    MenuState state = shell_.MenuStateNow();
    state.unavailable = unavailable;
    // The menu shows the game as it was when the menu opened, not paused.
    if (menuOpen_) state.running = savedRunState_ == 1;
    bool anyOpen = false;
    if (ImGui::BeginMainMenuBar()) {
        auto menus = MainMenu();
        for (size_t i = 0; i < menus.size(); ++i) {
            std::string label = Labelled(MenuLabel(menus[i].text.For(language_)), ("top" + std::to_string(i)).c_str());
            if (enabled && openTopMenu_ == static_cast<int>(i)) ImGui::OpenPopup(label.c_str());
            if (ImGui::BeginMenu(label.c_str(), enabled)) {
                anyOpen = true;
                DrawItems(menus[i].children, state);
                // Closing the top menu closes its submenus with it.
                if (closeMenus_) ImGui::CloseCurrentPopup();
                ImGui::EndMenu();
            }
        }
        openTopMenu_ = -1;
        int height = static_cast<int>(ImGui::GetWindowSize().y);
        ImGui::EndMainMenuBar();
        host_.SetMenuBar(height, host_.FullScreen() && host_.MenuBarShown());
    }
    // An open menu pauses the game; closing it restores the run state.
    Machine& m = shell_.console.machine;
    if (anyOpen && !menuOpen_) {
        savedRunState_ = m.RunState;
        m.RunState = 0;
    } else if (!anyOpen && menuOpen_) {
        m.RunState = savedRunState_;
    }
    menuOpen_ = anyOpen;
}

void SdlUi::DrawPopup() {
    if (popupRequested_) {
        ImGui::OpenPopup("###devicepopup");
        popupRequested_ = false;
    }
    popupOpen_ = ImGui::BeginPopup("###devicepopup");
    if (popupOpen_) {
        for (const auto& item : popup.Items()) {
            const char* text = GetString(item.textId);
            std::string label = Labelled(MenuLabel(text ? text : ""), ("p" + std::to_string(item.id)).c_str());
            if (ImGui::MenuItem(label.c_str())) pendingPopupItem_ = item.id;
        }
        if (closeMenus_) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    closeMenus_ = false;
}

void SdlUi::Render() {
    ImGui::Render();
    host_.Redraw();
}

void SdlUi::Frame() {
    if (!ready_) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawMenuBar(true);
    DrawPopup();
    host_.SetSidePanel(shell_.debugDialog.Shown() ? kDebugConsoleWidth : 0);
    if (shell_.debugDialog.Shown()) {
        const SDL_Rect picture = host_.PictureRect();
        DrawDebugConsoleWindow(shell_.debugDialog, language_, host_.SidePanel() ? picture.x + picture.w : -1);
    }
    Render();
    int command = std::exchange(pendingCommand_, 0);
    if (command) {
        // The menu that chose it is closing: its pause ends first, so a
        // command that pauses (Stop, Debug) leaves the game paused.
        if (menuOpen_) shell_.console.machine.RunState = savedRunState_;
        menuOpen_ = false;
        RunCommand(command);
    }
    int item = std::exchange(pendingPopupItem_, 0);
    if (item) popup.Choose(item);
    RunDeferred();
}

void SdlUi::RunDeferred() {
    std::vector<std::function<void()>> actions = std::move(deferred_);
    deferred_.clear();
    for (auto& action : actions) action();
}

namespace {
ImVec2 reportedExtent;
}  // namespace

void ReportDialogExtent(float width, float height) {
    reportedExtent.x = std::max(reportedExtent.x, width);
    reportedExtent.y = std::max(reportedExtent.y, height);
}

void SdlUi::RunModal(const std::function<bool()>& panel) {
    if (!ready_) return;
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
    while (open && !closeModal_ && !quitRequested) {
        for (SDL_Event& up : lateKeyUps) ImGui_ImplSDL2_ProcessEvent(&up);
        lateKeyUps.clear();
        std::vector<SDL_Scancode> pressed;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_KEYDOWN && !event.key.repeat && keyCapture &&
                keyCapture(VirtualKeyFromSdl(event.key.keysym)))
                continue;
            if (event.type == SDL_KEYDOWN) pressed.push_back(event.key.keysym.scancode);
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
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawMenuBar(false);
        reportedExtent = ImVec2(0, 0);
        open = panel();
        Render();
        int width = 0, height = 0;
        SDL_GetWindowSize(host_.Window(), &width, &height);
        const int barHeight = host_.MenuBarHeight();
        const int wantWidth = static_cast<int>(reportedExtent.x) + 16;
        const int wantHeight = static_cast<int>(reportedExtent.y) + barHeight + 16;
        if (open && !host_.FullScreen() && reportedExtent.x > 0 && (wantWidth > width || wantHeight > height)) {
            SDL_SetWindowSize(host_.Window(), std::max(width, wantWidth), std::max(height, wantHeight));
            grown = true;
        }
        RunDeferred();
        SDL_Delay(10);
    }
    if (grown && !host_.FullScreen()) {
        SDL_SetWindowSize(host_.Window(), savedWidth, savedHeight);
        host_.Redraw();
    }
    io.ConfigFlags = flags;
    closeModal_ = false;
    // The keys held when the dialog closed must not stay held for the pads.
    shell_.driver.modal = wasModal;
}

std::string SdlUi::ChooseFile(bool save, uint32_t filterId, const char* defaultExtension, const std::string& folder,
                              std::string proposedName) {
    const std::string& game = shell_.console.game.path;
    std::string start = !folder.empty()                     ? folder
                        : shell_.console.mapper && !game.empty() ? fs::path(game).parent_path().string()
                                                                 : browseFolder;
    FileBrowser browser(save, filterId, defaultExtension ? defaultExtension : "", start, std::move(proposedName));
    RunModal([&] { return DrawFileBrowser(browser, shell_.host, language_); });
    if (!browser.chosen.empty()) browseFolder = fs::path(browser.chosen).parent_path().string();
    return browser.chosen;
}

void SdlUi::RunCommand(int command) {
    MenuState state = shell_.MenuStateNow();
    state.unavailable = unavailable;
    if (!CommandAllowed(command, state)) return;
    if (shell_.RunCommand(command)) return;
    auto openGame = [this](const std::string& path) {
        if (path.empty()) return;
        if (shell_.OpenGameFile(path) && host_.FullScreen()) host_.SetMenuBar(host_.MenuBarHeight(), false);
    };
    // What a save proposes: the game's name with the saved file's extension.
    auto gameStem = [this](const char* extension) {
        const std::string& game = shell_.console.game.path;
        return game.empty() ? std::string() : fs::path(game).stem().string() + extension;
    };
    if (command >= kCmdRecentFolder && command < kCmdRecentFolder + kRecentCount) {
        openGame(ChooseFile(false, 50, nullptr, shell_.settings.recent.folders[command - kCmdRecentFolder]));
        return;
    }
    switch (command) {
        case kCmdOpen: openGame(ChooseFile(false, 50, nullptr)); break;
        case kCmdSaveAs: {
            std::string path = ChooseFile(true, 51, "kor", {}, gameStem(".kor"));
            if (!path.empty()) shell_.SaveAs(path);
            break;
        }
        case kCmdSaveBmp: {
            std::string path = ChooseFile(true, 52, "bmp", {}, gameStem(".bmp"));
            if (!path.empty()) shell_.SaveScreen(path);
            break;
        }
        case kCmdClose: quitRequested = true; break;
        case kCmdFullScreen: SwitchDisplayMode(host_, shell_, -1); break;
        case kCmdVideoOptions:
            if (std::optional<int> mode = RunVideoDialog(*this, shell_)) SwitchDisplayMode(host_, shell_, *mode);
            ApplyTopMost(host_, shell_);
            break;
        case kCmdSizeX1: SetSizeMode(host_, shell_, 0); break;
        case kCmdSizeX2: SetSizeMode(host_, shell_, 1); break;
        case kCmdSizeX3: SetSizeMode(host_, shell_, 3, 768, 672); break;
        case kCmdMaximize: SetSizeMode(host_, shell_, 2); break;
        default: OpenCommandDialog(command); break;
    }
}

void SdlUi::OpenCommandDialog(int command) { RunCommandDialog(*this, shell_, command); }

}  // namespace korvanta
