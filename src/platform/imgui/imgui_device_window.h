// The expansion devices' requests of the main window (popup items, file
// choices, the tablet's dialog) in the programs drawn with Dear ImGui.
#pragma once
#include "input/device_window.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/imgui/imgui_ui.h"

namespace korvanta {

class ImGuiDeviceWindow final : public DeviceWindow {
public:
    explicit ImGuiDeviceWindow(ImGuiUi& ui) : ui_(ui) {}
    int AddPopupItem(uint32_t textId, std::function<void()> handler) override {
        return ui_.popup.Add(textId, std::move(handler));
    }
    void RemovePopupItem(int id) override { ui_.popup.Remove(id); }
    std::string ChooseFile(bool save, uint32_t filterId, const char* defaultExtension) override {
        return ui_.ChooseFile(save, filterId, defaultExtension);
    }
    std::optional<int> ShowOekakidsDialog(int mode) override { return RunTabletDialog(ui_, mode); }

private:
    ImGuiUi& ui_;
};

}  // namespace korvanta
