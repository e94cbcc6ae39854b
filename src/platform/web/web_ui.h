// The browser program's user interface: the shared Dear ImGui menus and
// dialogs over the picture on one WebGL 2 canvas, fed by the page's events,
// and the page's own ways for files: the browser's file chooser to open a
// game, downloads for what the player saves.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/imgui/imgui_ui.h"

namespace korvanta {

class WebHost;

// Waits for the browser's next animation frame: the loops' pace, and the
// moment the page shows what was drawn.
void WaitForNextFrame();

// A page event, as the main loop hands it on.
struct WebEvent {
    enum Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, Wheel } kind = KeyDown;
    int key = 0;  // virtual-key code
    bool repeat = false, alt = false, ctrl = false, shift = false;
    int x = 0, y = 0;  // on the canvas
    int button = 0;    // 0 left, 1 middle, 2 right
    float wheel = 0;
    char text[8] = {};  // the character a key press types
};

class WebUi final : public ImGuiUi {
public:
    WebUi(WebHost& host, Shell& shell);
    ~WebUi() override;

    // The WebGL 2 context on the page's canvas, Dear ImGui with its
    // OpenGL ES 3 back end, and the page's events; false without WebGL 2.
    bool Init();

    // Hands the events since the last call to the interface, then those it
    // did not take to `toShell`.
    void ProcessEvents(const std::function<void(const WebEvent&)>& toShell);
    // The picture's place on the canvas.
    int PictureX() const { return pictureX_; }
    int PictureY() const { return pictureY_; }
    int PictureWidth() const { return pictureW_; }
    int PictureHeight() const { return pictureH_; }
    // Sets the picture to 1-3 times its size.
    void SetScale(int scale);
    // A file the page was given (chooser, drop): where it was stored.
    static std::string StoreFolder();

    void RunModal(const std::function<bool()>& panel) override;
    std::string ChooseFile(bool save, uint32_t filterId, const char* defaultExtension, const std::string& folder = {},
                           std::string proposedName = {}) override;
    // Whether a command or dialog may have changed what is kept (settings,
    // saves): the program then writes the settings and the storage.
    bool TakeChanges() { return std::exchange(changed_, false); }

private:
    void NewBackendFrame() override;
    void Present() override;
    void FontsChanged() override;
    bool FullScreen() const override { return fullScreen_; }
    bool MenuBarShown() const override { return !fullScreen_ || barInFullScreen_; }
    int MenuBarHeight() const override { return barHeight_; }
    void SetMenuBar(int height, bool shownInFullScreen) override;
    void DrawWindows() override;
    bool RunWindowCommand(int command) override;
    void FileSaved(const std::string& path) override;
    void CommandDone(int) override { changed_ = true; }
    void FitCanvas();
    void DrawNotices();
    bool TakeUiEvent(const WebEvent& event);

    WebHost& host_;
    int context_ = 0;
    unsigned texture_ = 0, program_ = 0, vertexArray_ = 0, buffer_ = 0;
    int rectUniform_ = -1;
    int canvasW_ = 0, canvasH_ = 0;
    int pictureX_ = 0, pictureY_ = 0, pictureW_ = 512, pictureH_ = 448;
    int scale_ = 2;
    int dialogWidth_ = 0, dialogHeight_ = 0;  // the canvas while a dialog is open
    bool maximized_ = false;
    bool fullScreen_ = false;
    bool barInFullScreen_ = false;
    int barHeight_ = 0;
    double lastFrame_ = 0;
    bool changed_ = false;
    bool wasRecording_ = false;
    std::string recordedPath_;
};

}  // namespace korvanta
