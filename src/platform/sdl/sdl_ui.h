// The Linux program's user interface: the shared Dear ImGui menus and
// dialogs on SDL's renderer, with SDL's events and the window's commands.
#pragma once
#include <SDL.h>

#include "platform/imgui/imgui_ui.h"

namespace korvanta {

class SdlHost;

class SdlUi final : public ImGuiUi {
public:
    SdlUi(SdlHost& host, Shell& shell);
    ~SdlUi() override;

    // Creates the ImGui context, its two back ends and the font of the
    // chosen language; false when the renderer refuses.
    bool Init();

    // Offers an event to the interface first. True when it took the event
    // (a menu or dialog has the keyboard or mouse, or a menu key).
    bool TakeEvent(const SDL_Event& event);
    // The cursor over the picture follows the expansion device; over the
    // menu bar, an open menu or a dialog it is the system's.
    void UpdateCursor();

    void RunModal(const std::function<bool()>& panel) override;

private:
    void NewBackendFrame() override;
    void Present() override;
    void FontsChanged() override;
    bool FullScreen() const override;
    bool MenuBarShown() const override;
    int MenuBarHeight() const override;
    void SetMenuBar(int height, bool shownInFullScreen) override;
    void DrawWindows() override;
    bool RunWindowCommand(int command) override;

    SdlHost& host_;
    // X11 sends the letter of Alt+F as text too: the menu it opened must not
    // take it as its own access key.
    bool dropAccessText_ = false;
};

}  // namespace korvanta
