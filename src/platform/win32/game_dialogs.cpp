/*
 * Binds the movie, barcode and VS dialog models to their Win32 dialog templates. Each view derives
 * from BoundDialog and fills its hooks: InitControls puts the model into the controls, Prepare
 * sets text limits or focus, Command reacts to edits and buttons, Accept can refuse OK, and Apply
 * copies the controls back into the model. Each of the three free functions builds its view on the
 * stack and runs it through OpenModal. The barcode and VS functions hand back the view's data only
 * when OpenModal returns 1.
 */
#include "platform/win32/game_dialogs.h"

#include "app/shell.h"
#include "platform/win32/dialog_controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/file_dialog.h"
#include "ui/barcode_dialog.h"
#include "ui/dialog_texts.h"
#include "ui/movie_dialog.h"
#include "ui/vs_dialog.h"

namespace korvanta {
namespace {

constexpr uint32_t kStrMovieFilter = 54;
// Limit for the typed path, passed to EM_LIMITTEXT as a count of characters.
constexpr int kPathLimit = 511;

class MovieView final : public BoundDialog {
public:
    // The model works on the shell's console and movie, and `record` picks between recording and
    // replaying.
    MovieView(Shell& shell, bool record) : model_(shell.console, *shell.movie, record) {}

    void InitControls() override { Fill(true); }

private:
    bool Prepare() override {
        SendDlgItemMessageW(window, kMoviePath, EM_LIMITTEXT, kPathLimit, 0);
        SendDlgItemMessageW(window, kMovieTitle, EM_LIMITTEXT, kMovieTitleMax, 0);
        return true;
    }

    bool Command(WPARAM wParam) override {
        if (LOWORD(wParam) == kMoviePath) {
            // A typed path shows its file's header when it is a movie.
            if (HIWORD(wParam) != EN_CHANGE || filling_) return false;
            model_.ChoosePath(ControlText(window, kMoviePath));
            Fill(false);
            return true;
        }
        if (LOWORD(wParam) != kMovieBrowse) return false;
        // Browse opens a save dialog when recording and an open dialog when replaying, with kmv as
        // the default extension. A cancel returns "" and changes nothing.
        std::string chosen = FileDialog(window, kStrMovieFilter, L"kmv", model_.record);
        if (!chosen.empty()) {
            model_.ChoosePath(chosen);
            Fill(true);
        }
        return true;
    }

    // The editable fields go back into the model before Ok, so Ok sees what the user set rather
    // than what Fill last showed.
    void Apply() override {
        model_.title = ControlText(window, kMovieTitle);
        model_.fromSnapshot = Checked(window, kMovieFromState);
        model_.pad1 = Checked(window, kMoviePad1);
        model_.pad2 = Checked(window, kMoviePad2);
        model_.protect = Checked(window, kMovieProtect);
        model_.Ok();
    }

    // The fields from the model; the path field only `withPath`, so that
    // typing in it is not disturbed.
    void Fill(bool withPath) {
        filling_ = true;
        if (withPath) SetControlText(window, kMoviePath, model_.path);
        SetControlText(window, kMovieTitle, model_.title);
        CheckRadioButton(window, kMovieFromPowerOn, kMovieFromState,
                         model_.fromSnapshot ? kMovieFromState : kMovieFromPowerOn);
        SetCheck(window, kMoviePad1, model_.pad1);
        SetCheck(window, kMoviePad2, model_.pad2);
        SetCheck(window, kMovieProtect, model_.protect);
        SetControlText(window, kMovieTime, model_.timeText);
        SetControlText(window, kMovieCreator, model_.creator);
        SetControlText(window, kMovieCount, model_.CountText());
        // Enabling follows the model's rules and is worked out again on every Fill, so choosing
        // another path can lock or unlock the title and the options.
        EnableControl(window, kMovieTitle, model_.TitleEditable());
        for (int id : {kMovieFromPowerOn, kMovieFromState, kMoviePad1, kMoviePad2, kMovieProtect})
            EnableControl(window, id, model_.OptionsEnabled());
        filling_ = false;
    }

    MovieDialog model_;
    bool filling_ = false;
};

class BarcodeView final : public BoundDialog {
public:
    // accept_ is a reference, so the check passed in must outlive the view. EditBarcodeDialog
    // keeps both within one call.
    BarcodeView(std::string_view text, const Host::BarcodeCheck& accept) : text_(text), accept_(accept) {}

    void InitControls() override { SetControlText(window, kBarcodeText, text_); }
    const std::string& Text() const { return text_; }

private:
    // The number is typed at once.
    bool Prepare() override {
        SendDlgItemMessageW(window, kBarcodeText, EM_LIMITTEXT, kBarcodeTextMax, 0);
        SetFocus(GetDlgItem(window, kBarcodeText));
        return false;
    }

    // An invalid code leaves the dialog open, back on the edit.
    bool Accept() override {
        text_ = ControlText(window, kBarcodeText);
        // Only the caller's check decides whether OK may close the dialog.
        if (accept_(text_)) return true;
        SetFocus(GetDlgItem(window, kBarcodeText));
        return false;
    }

    std::string text_;
    const Host::BarcodeCheck& accept_;
};

class VsView final : public BoundDialog {
public:
    explicit VsView(const Host::VsDialogChoice& current) : model_(current) {}

    void InitControls() override {
        FillCombo(window, kVsPalette, VsDialog::PaletteNames(), model_.choice.palette);
        // Relies on the eight DIP box ids following kVsBox1 one after another, the same order in
        // which Apply reads them back.
        for (int box = 0; box < 8; ++box) SetCheck(window, kVsBox1 + box, model_.Box(box));
        SetCheck(window, kVsSampleOn, true);
        SetCheck(window, kVsSampleOff, false);
    }
    const Host::VsDialogChoice& Choice() const { return model_.choice; }

private:
    void Apply() override {
        int palette = ComboSelection(window, kVsPalette);
        // A negative selection leaves the palette that came in with `current`.
        if (palette >= 0) model_.choice.palette = palette;
        for (int box = 0; box < 8; ++box) model_.SetBox(box, Checked(window, kVsBox1 + box));
    }

    VsDialog model_;
};

}  // namespace

void RunMovieDialog(HWND owner, Shell& shell, bool record) {
    MovieView view(shell, record);
    OpenModal(view, kDlgMovie, owner);
}

std::optional<std::string> EditBarcodeDialog(HWND owner, std::string_view text, const Host::BarcodeCheck& accept) {
    BarcodeView view(text, accept);
    // Only a result of 1 counts as OK. Any other result, Cancel included, gives nullopt.
    if (OpenModal(view, kDlgBarcode, owner) != 1) return std::nullopt;
    return view.Text();
}

std::optional<Host::VsDialogChoice> EditVsDialog(HWND owner, const Host::VsDialogChoice& current) {
    VsView view(current);
    if (OpenModal(view, kDlgVs, owner) != 1) return std::nullopt;
    return view.Choice();
}

}  // namespace korvanta
