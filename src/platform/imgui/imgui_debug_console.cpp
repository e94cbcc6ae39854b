/*
 * Draws the debug console window each frame from a DebugConsoleDialog. The output scrolls above
 * one input line with a Run button, and Enter or the button hands the input to the dialog's Run.
 * The window is either pinned to the panel right of panelLeft or floats at the top right.
 */
#include "platform/imgui/imgui_debug_console.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/debug_console_dialog.h"
#include "ui/dialog_texts.h"

namespace korvanta {
namespace {

std::string Label(int control, int languageId) {
    // The text after ### is the ImGui id, so the window keeps its identity when a language change
    // alters its title.
    return DialogString(kDlgDebug, control, languageId) + "###debug" + std::to_string(control);
}

}  // namespace

void DrawDebugConsoleWindow(DebugConsoleDialog& dialog, int languageId, int panelLeft) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings;
    if (panelLeft >= 0) {
        // Beside the picture, below the menu bar, as the Windows program
        // puts its console beside the main window.
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(panelLeft), viewport->WorkPos.y), ImGuiCond_Always);
        // The width runs from panelLeft to the work area's right edge. For example, a work area
        // spanning x 0 to 1280 with panelLeft 800 gives 480.
        ImGui::SetNextWindowSize(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - panelLeft, viewport->WorkSize.y),
                                 ImGuiCond_Always);
        flags |= ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
    } else {
        // Both sizes are capped to the work area, so a small screen still shows the whole window.
        ImVec2 size(std::min(static_cast<float>(kDebugConsoleWidth), viewport->WorkSize.x),
                    std::min(380.0f, viewport->WorkSize.y));
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - size.x, viewport->WorkPos.y),
                                ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    }
    // No close box: "exit" closes the console.
    if (!ImGui::Begin(Label(kTextTitle, languageId).c_str(), nullptr, flags)) {
        ImGui::End();
        return;
    }
    float inputHeight = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("###debug1315", ImVec2(0, -inputHeight), true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(dialog.PlainOutput().c_str());
    // It scrolls to the bottom only when new output arrived, so the user can scroll back between
    // commands.
    if (dialog.TakeOutputChanged()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();

    // The zeroed buffer keeps its last byte as the terminator, and input longer than kInputLimit
    // is cut when it is copied in.
    char buffer[DebugConsoleDialog::kInputLimit + 1] = {};
    dialog.input.copy(buffer, DebugConsoleDialog::kInputLimit);
    ImGui::SetNextItemWidth(-ImGui::CalcTextSize(Label(DebugConsoleDialog::kRunButton, languageId).c_str(), nullptr,
                                                 true).x -
                            ImGui::GetStyle().FramePadding.x * 2 - ImGui::GetStyle().ItemSpacing.x);
    bool entered = ImGui::InputText("###debug1316", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
    // The edit is written back every frame, so typed text persists between frames even before it
    // is run.
    dialog.input = buffer;
    // Enter leaves the field; keep typing commands in it.
    if (entered) ImGui::SetKeyboardFocusHere(-1);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
    ImGui::SameLine();
    bool pressed = ImGui::Button(Label(DebugConsoleDialog::kRunButton, languageId).c_str());
    if (entered || pressed) dialog.Run();
    ImGui::End();
}

}  // namespace korvanta
