/*
 * Runs the language picker and the About box as modal dialogs. Each view is a DialogBase subclass
 * whose DialogProc handles its template's messages, and each free function builds its view as a
 * local and passes it to OpenModal with the template id. The language view writes the accepted
 * entry into the caller's LanguageSettings and loads that entry's strings before closing. The
 * About view drives the portable About model from a timer and paints the owner-drawn credits
 * control from it.
 */
#include "platform/win32/system_dialogs.h"

#include "platform/win32/dialogs.h"
#include "platform/win32/win32_text.h"
#include "text/strings.h"
#include "ui/about_dialog.h"
#include "ui/dialog_texts.h"

namespace korvanta {
namespace {

constexpr uint32_t kStrLanguageUnsupported = 24;
constexpr uint32_t kStrAboutFont = 60000;
// The list box of template 115 (the portable model's entries are another
// type than the Windows program's, which carry the plug-in's module).
constexpr int kLanguageList = 1067;

class LanguageView final : public DialogBase {
public:
    LanguageView(const std::vector<LanguageEntry>& languages, LanguageSettings& settings)
        : languages_(languages), settings_(settings) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_INITDIALOG) {
            // Entry 0 is selected when no entry matches the current setting.
            int current = 0;
            for (size_t i = 0; i < languages_.size(); ++i) {
                const LanguageEntry& entry = languages_[i];
                SendDlgItemMessageW(window, kLanguageList, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(Widen(entry.displayName).c_str()));
                // Without a plug-in file, the match is the built-in entry with the same language
                // id. With one, it is the plug-in entry from that file, whatever its id.
                bool chosen = settings_.plugInFile.empty()
                                  ? !entry.plugIn && entry.languageId == settings_.language
                                  : entry.plugIn && entry.plugInFile == settings_.plugInFile;
                if (chosen && current == 0) current = static_cast<int>(i);
            }
            SendDlgItemMessageW(window, kLanguageList, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
            ShowWindow(window, SW_SHOWDEFAULT);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        int id = LOWORD(wParam);
        if (id == IDOK || (id == kLanguageList && HIWORD(wParam) == LBN_DBLCLK)) {
            TryChosen();
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    }

private:
    // Taken only when its source carries menu 103; otherwise the dialog
    // stays open after saying so.
    void TryChosen() {
        LRESULT index = SendDlgItemMessageW(window, kLanguageList, LB_GETCURSEL, 0, 0);
        // LB_ERR (-1) when nothing is selected, or an index past the vector, leaves the dialog
        // open with nothing changed.
        if (index < 0 || index >= static_cast<LRESULT>(languages_.size())) return;
        const LanguageEntry& entry = languages_[static_cast<size_t>(index)];
        if (!HasMainMenu(entry)) {
            // The dialog is disabled while the message box is up so it takes no input, then
            // enabled and brought to the foreground again.
            EnableWindow(window, FALSE);
            const char* text = GetString(kStrLanguageUnsupported);
            ShowMessage(text ? text : "");
            EnableWindow(window, TRUE);
            SetForegroundWindow(window);
            return;
        }
        // The setting is written before the strings load. Ending with 1 lets the caller tell
        // acceptance from Cancel's 0.
        settings_.language = entry.languageId;
        settings_.plugInFile = entry.plugInFile;
        LoadStringTable(entry.languageId, entry.module);
        EndDialog(window, 1);
    }

    const std::vector<LanguageEntry>& languages_;
    LanguageSettings& settings_;
};

class AboutView final : public DialogBase {
public:
    explicit AboutView(const std::vector<std::string>& authorLines) : model_(authorLines) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_INITDIALOG:
                SetDlgItemTextW(window, kAboutName, Widen(AboutDialog::Name()).c_str());
                SetTimer(window, 1, AboutDialog::kTickMs, nullptr);
                ShowWindow(window, SW_SHOWDEFAULT);
                return TRUE;
            case WM_TIMER: {
                HWND credits = GetDlgItem(window, kAboutCredits);
                RECT size{};
                GetClientRect(credits, &size);
                // The model gets the credits control's client height less 6, the same inset Draw
                // takes from the item rectangle; a 200-pixel-high control gives the model 194.
                model_.Tick(size.bottom - 6);
                InvalidateRect(credits, nullptr, FALSE);
                return TRUE;
            }
            case WM_DRAWITEM: {
                auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (item->CtlID != kAboutCredits) return FALSE;
                Draw(*item);
                return TRUE;
            }
            case WM_COMMAND:
                if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
                KillTimer(window, 1);
                EndDialog(window, 1);
                return TRUE;
            case WM_CLOSE: KillTimer(window, 1); return TRUE;
            default: return FALSE;
        }
    }

private:
    void Draw(const DRAWITEMSTRUCT& item) {
        const char* face = GetString(kStrAboutFont);
        // The font is made for each paint and deleted only after the previous font is selected
        // back, so no GDI object outlives the call.
        HFONT font = CreateFontW(16, 7, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Widen(face ? face : "").c_str());
        RECT area{0, 0, item.rcItem.right - item.rcItem.left - 6, item.rcItem.bottom - item.rcItem.top - 6};
        FillRect(item.hDC, &area, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        HGDIOBJ old = SelectObject(item.hDC, font);
        SetBkMode(item.hDC, TRANSPARENT);
        const std::vector<std::string>& lines = model_.Lines();
        for (size_t n = 0; n < lines.size(); ++n) {
            std::wstring text = Widen(lines[n]);
            // Line n sits n line heights below the model's Offset, so a changing offset scrolls
            // every line together. ETO_CLIPPED cuts lines at the edge of the area.
            ExtTextOutW(item.hDC, 3, model_.Offset() + AboutDialog::kLineHeight * static_cast<int>(n), ETO_CLIPPED,
                        &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        }
        SelectObject(item.hDC, old);
        DeleteObject(font);
    }

    AboutDialog model_;
};

}  // namespace

INT_PTR ShowLanguageDialog(HWND owner, const std::vector<LanguageEntry>& languages, LanguageSettings& settings) {
    LanguageView view(languages, settings);
    return OpenModal(view, kDlgLanguage, owner);
}

void ShowAboutDialog(HWND owner, const std::vector<std::string>& pluginAuthorLines) {
    AboutView view(pluginAuthorLines);
    OpenModal(view, kDlgAbout, owner);
}

}  // namespace korvanta
