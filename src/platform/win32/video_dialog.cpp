/*
 * Runs the video-mode dialog as a view over the portable VideoDialog model. The view fills the
 * mode and situation lists once. Each command then changes the model first and re-shows the
 * affected controls from it, so the model, not the controls, holds the state. OK reads the typed
 * size, marks the view chosen and ends with 1. ShowVideoDialog then passes the settings to the
 * model's Ok and writes them to the profile.
 */
#include "platform/win32/video_dialog.h"

#include <string>

#include "platform/win32/dialogs.h"
#include "platform/win32/win32_text.h"
#include "ui/dialog_texts.h"
#include "ui/video_dialog.h"

namespace korvanta {
namespace {

class VideoView final : public DialogBase {
public:
    VideoView(const VideoModes& modes, const DisplayModeSettings& settings)
        : model_(settings, modes.list, modes.directDraw, modes.current, modes.CurrentSituation()) {}

    // Stays -1 unless OK ends the dialog, so any other end reads as cancelled.
    int chosen = -1;
    const VideoDialog& Model() const { return model_; }

    void InitControls() override {
        ShowModeValues();
        ShowMethods();
    }

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_INITDIALOG) {
            Fill(kVideoModeList, model_.ModeTexts(), model_.selectedMode);
            Fill(kVideoSituationList, VideoDialog::SituationTexts(), model_.selectedSituation);
            InitControls();
            ShowWindow(window, SW_SHOWDEFAULT);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        if (id == kVideoModeList && code == LBN_SELCHANGE) {
            // The typed size is read into the model while the old mode is still selected, before
            // the new mode's values are shown.
            ReadSize();
            model_.selectedMode = Selection(kVideoModeList, model_.selectedMode);
            ShowModeValues();
        } else if (id == kVideoSituationList && code == LBN_SELCHANGE) {
            model_.selectedSituation = Selection(kVideoSituationList, model_.selectedSituation);
            ShowMethods();
        } else if (id >= kVideoSizeX1 && id <= kVideoSizeCustom) {
            // The size radio buttons have consecutive ids, so the offset from the first one is the
            // size mode; mode 3 enables the size fields.
            model_.SizeMode() = id - kVideoSizeX1;
            EnableSize();
        } else if (id >= kVideoBoot && id <= kVideoAutoSearch) {
            bool on = IsDlgButtonChecked(window, id) == BST_CHECKED;
            DisplayModeSettings& d = model_.draft;
            // kVideoAutoSearch, the last id of the range, falls to the default case.
            switch (id) {
                case kVideoBoot: model_.SetBoot(on); break;
                case kVideoFullDefault: model_.SetFullDefault(on); break;
                case kVideoSavePosition: d.savePosition = on; break;
                case kVideoTopMost: d.topMost = on; break;
                case kVideoNoMessage: d.noMessage = on; break;
                default: d.autoDrawMode = on; break;
            }
            // Every mode value is re-shown, not only the clicked box, so any value the model's
            // setters changed alongside is shown as well.
            ShowModeValues();
        } else if (id >= kVideoMethod0 && id < kVideoMethod0 + kVideoMethodCount) {
            model_.SetMethod(id - kVideoMethod0, IsDlgButtonChecked(window, id) == BST_CHECKED);
            ShowMethods();
        } else if (id == IDOK) {
            ReadSize();
            chosen = 0;
            EndDialog(window, 1);
        } else if (id == IDCANCEL) {
            EndDialog(window, 0);
        } else {
            return FALSE;
        }
        return TRUE;
    }

private:
    void Fill(int list, const std::vector<std::string>& texts, int selected) {
        for (const std::string& text : texts)
            SendDlgItemMessageW(window, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
        SendDlgItemMessageW(window, list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }

    int Selection(int list, int previous) {
        LRESULT index = SendDlgItemMessageW(window, list, LB_GETCURSEL, 0, 0);
        // LB_ERR (-1) when nothing is selected keeps the previous index.
        return index >= 0 ? static_cast<int>(index) : previous;
    }

    void Check(int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

    void ReadSize() {
        BOOL ok = FALSE;
        // FALSE reads the text as unsigned. When the text is empty or not a number, ok comes back
        // FALSE and the model keeps its value; ok is set again by the second call.
        UINT x = GetDlgItemInt(window, kVideoSizeX, &ok, FALSE);
        if (ok) model_.SizeX() = static_cast<int32_t>(x);
        UINT y = GetDlgItemInt(window, kVideoSizeY, &ok, FALSE);
        if (ok) model_.SizeY() = static_cast<int32_t>(y);
    }

    void EnableSize() {
        bool custom = model_.SizeMode() == 3;
        EnableWindow(GetDlgItem(window, kVideoSizeX), custom);
        EnableWindow(GetDlgItem(window, kVideoSizeY), custom);
    }

    void ShowModeValues() {
        CheckRadioButton(window, kVideoSizeX1, kVideoSizeCustom, kVideoSizeX1 + model_.SizeMode());
        SetDlgItemInt(window, kVideoSizeX, static_cast<UINT>(model_.SizeX()), FALSE);
        SetDlgItemInt(window, kVideoSizeY, static_cast<UINT>(model_.SizeY()), FALSE);
        EnableSize();
        const DisplayModeSettings& d = model_.draft;
        Check(kVideoBoot, model_.Boot());
        Check(kVideoFullDefault, model_.FullDefault());
        EnableWindow(GetDlgItem(window, kVideoFullDefault), model_.FullDefaultEnabled());
        Check(kVideoSavePosition, d.savePosition);
        Check(kVideoTopMost, d.topMost);
        Check(kVideoNoMessage, d.noMessage);
        Check(kVideoAutoSearch, d.autoDrawMode);
    }

    void ShowMethods() {
        for (int box = 0; box < kVideoMethodCount; ++box) {
            Check(kVideoMethod0 + box, model_.MethodChecked(box));
            EnableWindow(GetDlgItem(window, kVideoMethod0 + box), model_.MethodEnabled(box));
        }
    }

    VideoDialog model_;
};

}  // namespace

int ShowVideoDialog(HWND owner, const VideoModes& modes, DisplayModeSettings& settings, ProfileFile& profile) {
    VideoView view(modes, settings);
    // A return other than 1, or an unset chosen, gives -1 and leaves the settings and the profile
    // untouched.
    if (OpenModal(view, kDlgVideo, owner) != 1 || view.chosen < 0) return -1;
    int mode = view.Model().Ok(settings);
    settings.Write(profile);
    return mode;
}

}  // namespace korvanta
