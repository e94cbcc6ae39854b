/*
 * Runs the Dear ImGui interface: the main menu bar, the device popup and the windows in each
 * Frame, and a reduced frame for modal dialogs. StartLanguage must run first, because Frame does
 * nothing until ready_ is set, and the fonts are rebuilt from the language. A menu command is only
 * recorded while drawing and runs after Render, so commands that open modal dialogs run outside
 * the frame that chose them. An open menu pauses the machine by zeroing RunState, and the saved
 * state comes back when the menu closes. A file-scope extent holds the largest size that dialogs
 * report during a modal frame.
 */
#include "platform/imgui/imgui_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <utility>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/imgui/imgui_file_browser.h"
#include "text/strings.h"
#include "ui/ui_text.h"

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
// Used for the merged fonts; English uses 13 pixels instead.
constexpr float kFontSize = 16.0f;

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

ImGuiUi::ImGuiUi(Shell& shell) : shell_(shell) {}

void ImGuiUi::StartLanguage(std::string_view locale) {
    ready_ = true;
    int32_t& stored = shell_.settings.language.language;
    // Zero means no language has been chosen yet. The one found from the locale is written into
    // the settings, so the choice is kept.
    if (stored == 0) stored = LanguageOfLocale(locale);
    // Any other stored language shows the interface in English, but the stored value is left as it
    // is.
    language_ = stored == kLanguageJapanese || stored == kLanguageChinese ? stored : kLanguageEnglish;
    SelectLanguage(language_);  // the messages follow the menus
    LoadFonts();
}

// cjkRanges_.data() is handed to ImGui as an ImWchar pointer, so the element types must match.
static_assert(std::is_same_v<ImWchar, unsigned short>, "cjkRanges_ holds ImWchar");

void ImGuiUi::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    // Dropping every font lets a language switch rebuild the atlas with new sizes and ranges.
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
    // Pairs of first and last code points, both inclusive, ending with 0 as ImGui's glyph-range
    // format requires. The array is static because ImGui keeps the pointer.
    static const ImWchar kAlphabets[] = {0x0100, 0x052F, 0x1E00, 0x1FFF, 0x2000, 0x206F, 0x20A0, 0x20CF,
                                         0x2100, 0x21FF, 0x2460, 0x24FF, 0x25A0, 0x25FF, 0};
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesKorean());
    builder.AddRanges(language_ == kLanguageChinese ? io.Fonts->GetGlyphRangesChineseFull()
                                                    : io.Fonts->GetGlyphRangesJapanese());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    // The ranges are kept in a member because ImGui reads them through a pointer when the atlas is
    // built, after this local vector is gone.
    cjkRanges_.assign(ranges.begin(), ranges.end());
    // Tries the paths in order and merges the first that exists and loads; the error_code overload
    // keeps a missing folder from throwing. False when none succeeds.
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
    // The atlas is built before FontsChanged is called, so the new font data exists by then.
    io.Fonts->Build();
    FontsChanged();
}

void ImGuiUi::SetLanguage(int languageId) {
    language_ = languageId;
    // The glyph ranges and the size depend on the language, so the fonts are rebuilt.
    LoadFonts();
}

bool ImGuiUi::OpenMenuByAccessKey(char key) {
    auto menus = MainMenu();
    for (size_t i = 0; i < menus.size(); ++i) {
        char access = AccessKey(menus[i].text.For(language_));
        // Typing '/' also opens a menu whose access key is '?'.
        if (access == key || (access == '?' && key == '/')) {
            openTopMenu_ = static_cast<int>(i);
            // Records where the pointer is, so that a mouse still resting over another menu does
            // not take over the one opened by key; see IgnoreStillPointer.
            ignorePointer_ = true;
            ignoredX_ = ImGui::GetIO().MousePos.x;
            ignoredY_ = ImGui::GetIO().MousePos.y;
            if (FullScreen() && !MenuBarShown()) ToggleBar();
            return true;
        }
    }
    return false;
}

bool ImGuiUi::EscapePressed() {
    // Escape closes an open menu, as on Windows, before it hides the bar.
    if (menuOpen_ || popupOpen_) {
        // The flag is consumed by DrawMenuBar and DrawPopup in the next frame.
        closeMenus_ = true;
        return true;
    }
    if (FullScreen()) {
        ToggleBar();
        return true;
    }
    return false;
}

bool ImGuiUi::LeftClickInFullScreen() {
    // In full screen a left click shows or hides the bar, unless the mouse
    // is the gun, the paddle or the tablet.
    if (!FullScreen() || !LeftClickTogglesMenuBar(shell_.input)) return false;
    ToggleBar();
    return true;
}

void ImGuiUi::RightClick() {
    // The popup opens only when the device popup has items.
    if (!popup.Items().empty()) popupRequested_ = true;  // the gun, when there is one, still gets the button
}

void ImGuiUi::ToggleBar() { SetMenuBar(MenuBarHeight(), !MenuBarShown()); }

// Besides drawing, this collects the access keys of the enabled commands, list entries and
// submenus. Keys are acted on only when no child menu is open, so only the innermost menu reacts.
// List entries are checked before commands, and commands before submenus.
void ImGuiUi::DrawItems(std::span<const MenuItem> items, const MenuState& state) {
    // The access keys typed while this menu is the innermost one open.
    bool childOpen = false;
    std::vector<std::pair<char, std::string>> submenus;
    std::vector<std::pair<char, const MenuItem*>> keys;
    std::vector<std::pair<char, int>> entryKeys;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        std::string text = item.text.For(language_);
        // The item id plus its index keeps ids distinct even when one command appears twice in the
        // same menu.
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
                // Its access key, typed in the frame before, opens it.
                if (label == openSubmenu_) {
                    ImGui::OpenPopup(label.c_str());
                    openSubmenu_.clear();
                }
                if (ImGui::BeginMenu(label.c_str())) {
                    childOpen = true;
                    DrawItems(item.children, state);
                    ImGui::EndMenu();
                }
                submenus.emplace_back(AccessKey(text), label);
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
    // A child menu is open, so that inner menu handles the typed keys instead.
    if (childOpen) return;
    ImGuiIO& io = ImGui::GetIO();
    for (ImWchar c : io.InputQueueCharacters) {
        // Characters outside ASCII become 0 and are ignored.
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
            pendingCommand_ = item->id;
            ImGui::CloseCurrentPopup();
            return;
        }
        for (const auto& [access, label] : submenus) {
            if (access != typed) continue;
            openSubmenu_ = label;
            return;
        }
    }
}

void ImGuiUi::DrawMenuBar(bool enabled) {
    if (!MenuBarShown()) {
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
            // A menu picked by access key opens once; openTopMenu_ is reset after the loop.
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
        SetMenuBar(height, FullScreen() && MenuBarShown());
    }
    // An open menu pauses the game; closing it restores the run state.
    Machine& m = shell_.console.machine;
    // RunState is saved only when a menu first opens, so later frames do not overwrite it with the
    // 0 set here.
    if (anyOpen && !menuOpen_) {
        savedRunState_ = m.RunState;
        m.RunState = 0;
    } else if (!anyOpen && menuOpen_) {
        m.RunState = savedRunState_;
        ignorePointer_ = false;
    }
    menuOpen_ = anyOpen;
}

void ImGuiUi::DrawPopup() {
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
    // Cleared only here, after the menu bar has also seen it, because Frame draws the menu bar
    // before the popup.
    closeMenus_ = false;
}

void ImGuiUi::IgnoreStillPointer() {
    if (!ignorePointer_) return;
    ImGuiIO& io = ImGui::GetIO();
    bool moved = io.MousePos.x != ignoredX_ || io.MousePos.y != ignoredY_;
    bool pressed = false;
    for (bool down : io.MouseDown) pressed |= down;
    if (moved || pressed)
        ignorePointer_ = false;
    else
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

void ImGuiUi::Frame() {
    if (!ready_) return;
    NewBackendFrame();
    IgnoreStillPointer();
    ImGui::NewFrame();
    DrawMenuBar(true);
    DrawPopup();
    DrawWindows();
    ImGui::Render();
    Present();
    // Reads the recorded command and clears it in one step, so each choice runs once.
    int command = std::exchange(pendingCommand_, 0);
    if (command) {
        // The menu that chose it is closing: its pause ends first, so a
        // command that pauses (Stop, Debug) leaves the game paused.
        if (menuOpen_) shell_.console.machine.RunState = savedRunState_;
        menuOpen_ = false;
        RunCommand(command);
        CommandDone(command);
    }
    int item = std::exchange(pendingPopupItem_, 0);
    if (item) popup.Choose(item);
    // Deferred actions run last, after the command and the popup choice.
    RunDeferred();
}

// One frame of a modal dialog: the menu bar is drawn but cannot open, and there is no device
// popup. The extent is cleared before the panel reports its size. Returns the panel's result.
bool ImGuiUi::ModalFrame(const std::function<bool()>& panel) {
    NewBackendFrame();
    ImGui::NewFrame();
    DrawMenuBar(false);
    ResetDialogExtent();
    bool open = panel();
    ImGui::Render();
    Present();
    return open;
}

void ImGuiUi::RunDeferred() {
    // The list is moved out first, so an action that defers another adds it to a fresh list, run
    // on a later call. clear makes the moved-from vector certainly empty.
    std::vector<std::function<void()>> actions = std::move(deferred_);
    deferred_.clear();
    for (auto& action : actions) action();
}

namespace {
ImVec2 reportedExtent;
}  // namespace

void ReportDialogExtent(float width, float height) {
    // Keeps the largest size reported in the frame, so several panels in one frame widen it and
    // never shrink it.
    reportedExtent.x = std::max(reportedExtent.x, width);
    reportedExtent.y = std::max(reportedExtent.y, height);
}

void ResetDialogExtent() { reportedExtent = ImVec2(0, 0); }
float ReportedDialogWidth() { return reportedExtent.x; }
float ReportedDialogHeight() { return reportedExtent.y; }

std::string ImGuiUi::ChooseFile(bool save, uint32_t filterId, const char* defaultExtension, const std::string& folder,
                              std::string proposedName) {
    // The start folder is the given one, then the game's folder, then the last folder browsed.
    std::string start = !folder.empty() ? folder : shell_.GameFolder();
    if (start.empty()) start = browseFolder;
    FileBrowser browser(save, filterId, defaultExtension ? defaultExtension : "", start, std::move(proposedName));
    RunModal([&] { return DrawFileBrowser(browser, shell_.host, language_); });
    // The last folder is updated only when a file was chosen; Cancel leaves it as it was.
    if (!browser.chosen.empty()) browseFolder = fs::path(browser.chosen).parent_path().string();
    return browser.chosen;
}

void ImGuiUi::RunCommand(int command) {
    MenuState state = shell_.MenuStateNow();
    state.unavailable = unavailable;
    // Commands not allowed in the current menu state are dropped. After that the shell gets the
    // first chance, and true means it handled the command.
    if (!CommandAllowed(command, state)) return;
    if (shell_.RunCommand(command)) return;
    auto openGame = [this](const std::string& path) {
        if (path.empty()) return;
        // After a game opens in full screen, the menu bar is hidden.
        if (shell_.OpenGameFile(path) && FullScreen()) SetMenuBar(MenuBarHeight(), false);
    };
    // A range of commands, one per recent folder; the offset from kCmdRecentFolder indexes the
    // folder list.
    if (command >= kCmdRecentFolder && command < kCmdRecentFolder + kRecentCount) {
        openGame(ChooseFile(false, 50, nullptr, shell_.settings.recent.folders[command - kCmdRecentFolder]));
        return;
    }
    switch (command) {
        case kCmdOpen: openGame(ChooseFile(false, 50, nullptr)); break;
        case kCmdSaveAs: {
            std::string path = ChooseFile(true, 51, "kor", {}, shell_.GameNameWith(".kor"));
            if (!path.empty() && shell_.SaveAs(path)) FileSaved(path);
            break;
        }
        case kCmdSaveBmp: {
            std::string path = ChooseFile(true, 52, "bmp", {}, shell_.GameNameWith(".bmp"));
            if (!path.empty() && shell_.SaveScreen(path)) FileSaved(path);
            break;
        }
        case kCmdClose: quitRequested = true; break;
        default:
            // Commands not handled above go first to the windows, then to the command dialogs.
            if (!RunWindowCommand(command)) RunCommandDialog(*this, shell_, command);
            break;
    }
}

}  // namespace korvanta
