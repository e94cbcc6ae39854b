/*
 * Draws one frame of the file dialog from a FileBrowser model and returns whether the dialog stays
 * open, so a modal loop calls it until it returns false. Each frame reads the model's rows,
 * selection, folder, name, filters and one-shot scroll flags, and passes the user's actions back
 * through Move, Click, TypeAhead and Accept. Changing the filter only marks the list stale, and
 * the next frame relists it. The function keeps no state of its own: a flag in ImGui's per-window
 * storage carries the request to focus the name field again from one frame to the next.
 */
#include "platform/imgui/imgui_file_browser.h"

#include <imgui.h>

#include <algorithm>

#include "platform/imgui/imgui_ui.h"
#include "ui/dialog_texts.h"

namespace korvanta {

bool DrawFileBrowser(FileBrowser& b, Host& host, int language) {
    // The list is rebuilt lazily; choosing a filter clears listed, and the rows are rebuilt here
    // on the next frame, before anything is drawn.
    if (!b.listed) b.List();
    constexpr float kWidth = 560, kHeight = 420;
    // Reports the intended size rather than the clamped one, so the modal frame's extent reflects
    // what the dialog wants.
    ReportDialogExtent(kWidth, kHeight);
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Each side is clamped to the viewport minus 8 pixels; in a 500x400 viewport the window
    // becomes 492x392.
    ImGui::SetNextWindowSize(ImVec2(std::min(kWidth, viewport->Size.x - 8), std::min(kHeight, viewport->Size.y - 8)),
                             ImGuiCond_Always);
    // The "###files" suffix keeps the window's ImGui id fixed while the visible title changes
    // between Open and Save and across languages.
    std::string title = DialogString(kDlgFileBrowser, b.save ? kTextSaveTitle : kTextOpenTitle, language) + "###files";
    bool open = true;
    ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    // The arrow keys move through the list while the name field has the focus.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows) && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) b.Move(-1);
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) b.Move(1);
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageUp))) b.Move(-10);
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageDown))) b.Move(10);
        // The false argument stops key repeat, so holding Escape closes the dialog only once; it
        // acts like Cancel.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) open = false;
    }
    ImGui::TextUnformatted(b.folder.string().c_str());
    // Leaves room below the list for three framed rows: the name field, the filter combo and the
    // buttons.
    float listHeight = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing() * 3;
    ImGui::BeginChild("###list", ImVec2(0, listHeight), true);
    if (b.scrollToTop) {
        ImGui::SetScrollY(0);
        b.scrollToTop = false;
    }
    bool accept = false;
    int clicked = -1;
    for (int row = 0; row < b.RowCount() && b.listed; ++row) {
        // The row index after "###" keeps the ids unique even when two rows show the same text.
        std::string label = b.RowText(row) + "###row" + std::to_string(row);
        if (ImGui::Selectable(label.c_str(), b.selected == row, ImGuiSelectableFlags_AllowDoubleClick)) {
            clicked = row;
            // A double click accepts only on a file row; on any other row it acts as a single
            // click through Click.
            if (b.IsFileRow(row) && ImGui::IsMouseDoubleClicked(0)) accept = true;
        }
        if (b.scrollToSelected && b.selected == row) {
            ImGui::SetScrollHereY(0.5f);
            b.scrollToSelected = false;
        }
    }
    ImGui::EndChild();
    // The click is applied after the list is drawn, so the model does not change while its rows
    // are being iterated.
    if (clicked >= 0) b.Click(clicked);
    char buffer[512] = {};
    // The buffer starts zeroed and copy writes at most 511 bytes, so the text stays terminated; a
    // longer name is cut.
    b.name.copy(buffer, sizeof buffer - 1);
    // The name field has the keyboard at first and again after Enter
    // changed the folder.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // The flag lives in ImGui's storage for this window, so it persists across frames.
    const ImGuiID refocus = ImGui::GetID("###refocus");
    ImGui::SetNextItemWidth(-1);
    if (ImGui::IsWindowAppearing() || storage->GetBool(refocus)) {
        ImGui::SetKeyboardFocusHere();
        storage->SetBool(refocus, false);
    }
    if (ImGui::InputText("###name", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) accept = true;
    // TypeAhead runs only when the typed text actually differs from the model's name.
    if (b.name != buffer) {
        b.name = buffer;
        b.TypeAhead();
    }
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("###filter", b.filters[b.filter].name.c_str())) {
        for (size_t i = 0; i < b.filters.size(); ++i)
            if (ImGui::Selectable(b.filters[i].name.c_str(), static_cast<int>(i) == b.filter)) {
                b.filter = static_cast<int>(i);
                // The list is marked stale here and rebuilt by List at the top of the next frame.
                b.listed = false;
            }
        ImGui::EndCombo();
    }
    if (ImGui::Button((DialogString(kDlgCommon, kTextOk, language) + "###ok").c_str())) accept = true;
    ImGui::SameLine();
    if (ImGui::Button((DialogString(kDlgCommon, kTextCancel, language) + "###cancel").c_str())) open = false;
    // Accept is called only on OK, Enter or a double click. When it refuses, for example after
    // Enter changed the folder, the dialog stays open.
    bool done = accept && b.Accept(host);
    if (accept && !done) storage->SetBool(refocus, true);
    ImGui::End();
    // False means the dialog is finished: either Accept succeeded, or Cancel, Escape or the close
    // box left the model's choice untouched.
    return open && !done;
}

}  // namespace korvanta
