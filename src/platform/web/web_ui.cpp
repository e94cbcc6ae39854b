/*
 * Runs the browser page's user interface: Emscripten callbacks put the page's key, mouse and wheel
 * events in a queue, which is split into frames, and each event goes to Dear ImGui first and to
 * the shell's handler only when the interface does not take it. The canvas is sized for the
 * window, maximised or full-screen view, and each frame draws the emulator picture from WebHost as
 * one textured quad with WebGL 2, then the interface over it. RunModal keeps its own event and
 * frame loop until a dialog closes. Files chosen for opening are copied into the page's storage,
 * and saved files and finished recordings are offered as downloads.
 */
#include "platform/web/web_ui.h"

#include <GLES3/gl3.h>
#include <backends/imgui_impl_opengl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/shell.h"
#include "input/ext_devices.h"
#include "platform/imgui/imgui_debug_console.h"
#include "platform/imgui/imgui_dialogs.h"
#include "platform/web/web_host.h"
#include "text/strings.h"
#include "ui/dialog_texts.h"
#include "video/colour_table.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

// The page's events wait here until the loop takes them.
std::vector<WebEvent> pending;

// The events of one frame. A key or button let go in the frame it went
// down is let go in the next (with what followed it), so the interface sees
// the press: a click or a quick tap is otherwise lost.
std::vector<WebEvent> TakeFrameEvents() {
    // clear() leaves the moved-from vector surely empty before held-back events are pushed onto it
    // for the next frame.
    std::vector<WebEvent> events = std::move(pending);
    pending.clear();
    std::vector<WebEvent> frame;
    std::vector<int> keys;
    unsigned buttons = 0;
    for (const WebEvent& event : events) {
        // Early is the release of a key or button pressed earlier in this same batch. E.g. KeyDown
        // A, KeyUp A, KeyDown B gives this frame only KeyDown A; KeyUp A and KeyDown B wait for
        // the next.
        const bool early = (event.kind == WebEvent::KeyUp && std::find(keys.begin(), keys.end(), event.key) != keys.end()) ||
                           (event.kind == WebEvent::MouseUp && (buttons & (1u << event.button)));
        // Once one event is held back, every later one is too, so the events keep their order
        // across frames.
        if (early || !pending.empty()) {
            pending.push_back(event);
            continue;
        }
        if (event.kind == WebEvent::KeyDown) keys.push_back(event.key);
        // Mouse buttons as bits of one mask by the browser's button number (0 left, 2 right).
        if (event.kind == WebEvent::MouseDown) buttons |= 1u << event.button;
        frame.push_back(event);
    }
    return frame;
}

// The browser's own keys stay the browser's: developer tools, its full
// screen, and what it does with Ctrl or Cmd (reload, tabs, copy).
bool BrowserKey(const EmscriptenKeyboardEvent& e) {
    // 122 and 123 are the keyCodes of F11 and F12; with Ctrl or Cmd a letter stays the browser's
    // except C, V and X, which the interface uses for copy, paste and cut.
    return e.keyCode == 122 || e.keyCode == 123 || ((e.ctrlKey || e.metaKey) && std::isalpha(e.keyCode) &&
                                                     e.keyCode != 'C' && e.keyCode != 'V' && e.keyCode != 'X');
}

// One character (a key's `key` is a name such as "Enter" otherwise).
bool TypesCharacter(const char* key) {
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): a two-byte letter counts
    // 1, "Enter" counts 5; a lone control character below 0x20 is not typed text.
    int characters = 0;
    for (const char* p = key; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    return characters == 1 && static_cast<unsigned char>(key[0]) >= 0x20;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // EM_FALSE leaves the browser's default action to it, and nothing is queued.
    if (BrowserKey(*e)) return EM_FALSE;
    WebEvent event;
    event.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? WebEvent::KeyDown : WebEvent::KeyUp;
    event.key = static_cast<int>(e->keyCode);
    event.repeat = e->repeat;
    event.alt = e->altKey;
    event.ctrl = e->ctrlKey;
    event.shift = e->shiftKey;
    // Only key-downs without Ctrl or Cmd carry text, so Ctrl+C reaches the interface as a key and
    // not as a typed letter; snprintf cuts text longer than the field.
    if (event.kind == WebEvent::KeyDown && !e->ctrlKey && !e->metaKey && TypesCharacter(e->key))
        std::snprintf(event.text, sizeof event.text, "%s", e->key);
    pending.push_back(event);
    // Taken from the page, so Space, the arrows and Tab do not scroll it
    // or move its focus while a game is played.
    return EM_TRUE;
}

EM_JS(int, CanvasLeft, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(int, CanvasTop, (), { return Module.canvas.getBoundingClientRect().top; });

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    WebEvent event;
    event.kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE   ? WebEvent::MouseMove
                 : type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebEvent::MouseDown
                                                      : WebEvent::MouseUp;
    // A button is let go anywhere on the page (a drag may leave the canvas):
    // its place is taken relative to the canvas too.
    event.x = static_cast<int>(e->clientX) - CanvasLeft();
    event.y = static_cast<int>(e->clientY) - CanvasTop();
    event.button = e->button;
    pending.push_back(event);
    // Moves are left to the page; presses and releases are taken so the page does not act on them
    // too.
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    WebEvent event;
    event.kind = WebEvent::Wheel;
    // Only the direction is kept: up gives +1 and down -1, whatever the distance reported.
    event.wheel = e->deltaY < 0 ? 1.0f : e->deltaY > 0 ? -1.0f : 0.0f;
    pending.push_back(event);
    return EM_TRUE;
}

EM_BOOL OnFullScreen(int, const EmscriptenFullscreenChangeEvent* e, void* fullScreen) {
    *static_cast<bool*>(fullScreen) = e->isFullscreen;
    return EM_FALSE;
}

EM_JS(int, ViewportWidth, (), { return window.innerWidth; });
EM_JS(int, ScreenHeight, (), { return window.innerHeight; });
// The page's height below the canvas's top, scrolling counted, never under 1.
EM_JS(int, ViewportHeight, (), {
    var canvas = Module.canvas;
    return Math.max(1, window.innerHeight - (canvas ? canvas.getBoundingClientRect().top + window.scrollY : 0));
});
// A tag such as en-US becomes en_US for StartLanguage; only the first hyphen is replaced.
EM_JS(void, PageLanguageLocale, (char* out, int size), {
    stringToUTF8((navigator.language || "").replace("-", "_"), out, size);
});
EM_JS(void, RequestFullScreen, (), {
    if (Module.canvas && Module.canvas.requestFullscreen) Module.canvas.requestFullscreen();
});
EM_JS(void, LeaveFullScreen, (), {
    if (document.fullscreenElement) document.exitFullscreen();
});

EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

// The browser's file chooser; the file is copied into `folder` (kept in
// the page's storage) and its path returned, or null when cancelled.
EM_ASYNC_JS(char*, PickFile, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    var input = document.createElement("input");
    input.type = "file";
    var file = await new Promise(function(resolve) {
        // An empty selection resolves as null as a cancel does; the promise waits for one of the
        // two.
        input.addEventListener("change", function() { resolve(input.files[0] || null); });
        input.addEventListener("cancel", function() { resolve(null); });
        input.click();
    });
    if (!file) return 0;
    var path = folder + "/" + file.name.split("/").join("_");
    FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    return allocateUTF8(path);
});

// Offers a file of the page's storage as a download through a temporary link; a path that cannot
// be read does nothing, and the object URL and link go a second after the click.
EM_JS(void, Download, (const char* pathText), {
    var path = UTF8ToString(pathText);
    var data;
    try { data = FS.readFile(path); } catch (e) { return; }
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([data], {type: "application/octet-stream"}));
    link.download = path.substring(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
});

// Maps the unit square onto rect (left, top, width, height as fractions of the canvas) and flips
// y, as clip space has y up while rect counts from the canvas's top-left.
constexpr const char* kVertexShader = R"(#version 300 es
in vec2 corner;
uniform vec4 rect;
out vec2 uv;
void main() {
    uv = corner;
    vec2 p = rect.xy + corner * rect.zw;
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
})";
// The pixels are 0x00RRGGBB words, read as bytes B, G, R.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = vec4(texture(picture, uv).bgr, 1.0); })";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

// Yields to the browser until its next animation frame, pacing the main loop to the display.
void WaitForNextFrame() { WaitForAnimationFrame(); }

WebUi::WebUi(WebHost& host, Shell& shell) : ImGuiUi(shell), host_(host) {}

WebUi::~WebUi() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

// Files given to or chosen by the page are kept here, inside the storage mounted at /korvanta.
std::string WebUi::StoreFolder() { return "/korvanta/files"; }

bool WebUi::Init() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // ES 3.00 shaders below need WebGL 2; no alpha, depth, stencil or antialiasing, since the
    // picture and interface are drawn flat on an opaque canvas.
    attributes.majorVersion = 2;
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    // The canvas keeps its picture between frames (screenshots of the page).
    attributes.preserveDrawingBuffer = true;
    // A handle of 0 or below means no context, and the false return tells the caller there is no
    // WebGL 2.
    context_ = emscripten_webgl_create_context("#canvas", &attributes);
    if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) return false;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the settings file is ours alone
    io.BackendPlatformName = "korvanta_web";
    // Virtual-key codes index the key table.
    const int keys[][2] = {{ImGuiKey_Tab, 9},       {ImGuiKey_LeftArrow, 37}, {ImGuiKey_RightArrow, 39},
                           {ImGuiKey_UpArrow, 38},  {ImGuiKey_DownArrow, 40}, {ImGuiKey_PageUp, 33},
                           {ImGuiKey_PageDown, 34}, {ImGuiKey_Home, 36},      {ImGuiKey_End, 35},
                           {ImGuiKey_Insert, 45},   {ImGuiKey_Delete, 46},    {ImGuiKey_Backspace, 8},
                           {ImGuiKey_Space, 32},    {ImGuiKey_Enter, 13},     {ImGuiKey_Escape, 27},
                           {ImGuiKey_KeyPadEnter, 13}, {ImGuiKey_A, 'A'},     {ImGuiKey_C, 'C'},
                           {ImGuiKey_V, 'V'},       {ImGuiKey_X, 'X'},        {ImGuiKey_Y, 'Y'},
                           {ImGuiKey_Z, 'Z'}};
    // ImGui reads io.KeysDown by these numbers, which TakeUiEvent fills with the same keyCodes;
    // Enter and keypad Enter share 13.
    for (const auto& [imguiKey, virtualKey] : keys) io.KeyMap[imguiKey] = virtualKey;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 0;
    // The context made above is destroyed on failure, so a false return leaves none behind.
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        ImGui::DestroyContext();
        return false;
    }

    // The picture program: one quad from four corners in a buffer, drawn as a triangle strip with
    // the picture texture.
    program_ = glCreateProgram();
    glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Binding corner to attribute 0 before linking matches attribute 0 of the vertex array set up
    // below.
    glBindAttribLocation(program_, 0, "corner");
    glLinkProgram(program_);
    rectUniform_ = glGetUniformLocation(program_, "rect");
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Corners in strip order (0,0), (1,0), (0,1), (1,1), which are also the texture coordinates.
    static const float kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Nearest filtering keeps the pixels sharp at any scale; clamping keeps the edges from
    // sampling the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocates the texture at picture size in black, so Present can update it in place with
    // glTexSubImage2D and shows black until the first picture.
    std::vector<uint32_t> black(static_cast<size_t>(kPictureWidth) * kShownHeight, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPictureWidth, kShownHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());

    // Keys come from the whole window, so they work whatever has focus on the page; presses, moves
    // and the wheel only over the canvas, releases anywhere.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_FALSE, OnWheel);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &fullScreen_, EM_FALSE, OnFullScreen);

    // At most 31 bytes of the language tag plus its terminator.
    char locale[32] = {};
    PageLanguageLocale(locale, sizeof locale);
    StartLanguage(locale);
    FitCanvas();
    // The first frame's DeltaTime counts from here.
    lastFrame_ = emscripten_get_now();
    return true;
}

void WebUi::FontsChanged() { ImGui_ImplOpenGL3_DestroyFontsTexture(); }

// Only stored; FitCanvas applies the height at the next frame.
void WebUi::SetMenuBar(int height, bool shownInFullScreen) {
    barInFullScreen_ = shownInFullScreen;
    barHeight_ = height;
}

void WebUi::SetScale(int scale) {
    // Out-of-range scales clamp to 1..3; a size leaves maximised and full screen, though
    // fullScreen_ changes only when OnFullScreen reports it.
    scale_ = std::clamp(scale, 1, 3);
    maximized_ = false;
    if (fullScreen_) LeaveFullScreen();
}

void WebUi::FitCanvas() {
    // In a window the canvas is the picture at its size below the menu bar;
    // maximised it fills the page below its top; in full screen the screen.
    int width = kPictureWidth * scale_, height = kShownHeight * scale_ + barHeight_;
    if (fullScreen_) {
        width = ViewportWidth();
        height = ScreenHeight();
    } else if (maximized_) {
        width = ViewportWidth();
        height = ViewportHeight();
    }
    // A dialog bigger than the canvas makes it grow while the dialog is open.
    width = std::max({width, dialogWidth_, 1});
    height = std::max({height, dialogHeight_, 1});
    // Setting a canvas's size clears its drawing, so it is set only when the size changes.
    if (width != canvasW_ || height != canvasH_) {
        emscripten_set_canvas_element_size("#canvas", width, height);
        emscripten_set_element_css_size("#canvas", width, height);
        canvasW_ = width;
        canvasH_ = height;
    }
    // In a window the picture fills the canvas below the bar, so a canvas grown for a dialog or
    // maximised to the page stretches it too.
    if (!fullScreen_) {
        pictureX_ = 0;
        pictureY_ = barHeight_;
        pictureW_ = width;
        pictureH_ = std::max(1, height - barHeight_);
    } else {
        // Full screen: the largest picture of the right shape, centred; the
        // bar is drawn over it.
        double fit = std::min(width / static_cast<double>(kPictureWidth), height / static_cast<double>(kShownHeight));
        pictureW_ = static_cast<int>(kPictureWidth * fit);
        pictureH_ = static_cast<int>(kShownHeight * fit);
        pictureX_ = (width - pictureW_) / 2;
        pictureY_ = (height - pictureH_) / 2;
    }
}

void WebUi::NewBackendFrame() {
    // Fitted before ImGui's frame starts, so DisplaySize matches this frame's canvas.
    FitCanvas();
    ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(canvasW_), static_cast<float>(canvasH_));
    double now = emscripten_get_now();
    // Never under a millisecond, as ImGui needs a positive DeltaTime; the first frame counts from
    // Init.
    io.DeltaTime = static_cast<float>(std::max(0.001, (now - lastFrame_) / 1000.0));
    lastFrame_ = now;
}

void WebUi::Present() {
    // The texture changes only when WebHost reports a new picture; otherwise the last one is drawn
    // again. Each 32-bit word goes up as four bytes.
    if (host_.TakePictureChange() && !host_.Picture().empty()) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPictureWidth, kShownHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        host_.Picture().data());
    }
    // Blending and scissoring are off for the clear and the opaque picture quad; the interface is
    // drawn after it, over the picture.
    glViewport(0, 0, canvasW_, canvasH_);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The picture's place as fractions of the canvas, which the vertex shader maps to clip space.
    glUniform4f(rectUniform_, static_cast<float>(pictureX_) / canvasW_, static_cast<float>(pictureY_) / canvasH_,
                static_cast<float>(pictureW_) / canvasW_, static_cast<float>(pictureH_) / canvasH_);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // ImGui's draw data is null before its first Render, and nothing is drawn over the picture
    // then.
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);
}

void WebUi::DrawNotices() {
    // Notices are shown one at a time, oldest first; the next appears once this one is closed.
    if (host_.notices.empty()) return;
    const WebHost::Notice& notice = host_.notices.front();
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(200, 0), ImVec2(viewport->Size.x - 16, viewport->Size.y - 16));
    // The ### part fixes the window's ID, so notices with different captions share one window.
    std::string title = std::string(GetString(MessageCaption(notice.kind))) + "###notice";
    bool open = true;
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PushTextWrapPos(std::min(480.0f, viewport->Size.x - 32));
        ImGui::TextUnformatted(notice.text.c_str());
        ImGui::PopTextWrapPos();
        // OK, Enter or the close button end the notice, which is popped after End.
        if (ImGui::Button("OK###noticeok", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))
            open = false;
    }
    ImGui::End();
    if (!open) host_.notices.pop_front();
}

void WebUi::DrawWindows() {
    DrawNotices();
    if (shell_.debugDialog.Shown()) DrawDebugConsoleWindow(shell_.debugDialog, Language(), -1);
    // A finished recording is offered for download, as a saved file is.
    const bool recording = shell_.movie && shell_.movie->Recording();
    // The path is kept while recording, so it is still known once recording has stopped.
    if (recording) recordedPath_ = shell_.movie->path;
    // Recording last frame and not now marks an ending, so the download is offered once for it.
    if (wasRecording_ && !recording && !recordedPath_.empty()) Download(recordedPath_.c_str());
    wasRecording_ = recording;
}

bool WebUi::TakeUiEvent(const WebEvent& event) {
    ImGuiIO& io = ImGui::GetIO();
    switch (event.kind) {
        case WebEvent::KeyDown:
        case WebEvent::KeyUp: {
            const bool down = event.kind == WebEvent::KeyDown;
            // Only codes 1 to 511 index io.KeysDown; the modifiers are copied on every key event
            // to stay current.
            if (event.key > 0 && event.key < 512) io.KeysDown[event.key] = down;
            io.KeyCtrl = event.ctrl;
            io.KeyShift = event.shift;
            io.KeyAlt = event.alt;
            // A release goes to the shell unless the interface holds the keyboard or a menu is
            // open.
            if (!down) return io.WantCaptureKeyboard || menuOpen_;
            if (event.text[0] && !event.alt) io.AddInputCharactersUTF8(event.text);
            // Alt and a menu's access key open that menu, as on Windows.
            if (event.alt && ((event.key >= 'A' && event.key <= 'Z') || event.key == 191) &&
                OpenMenuByAccessKey(event.key == 191 ? '/' : static_cast<char>(std::tolower(event.key))))
                return true;
            // Escape stays with the interface when EscapePressed handles it.
            if (event.key == 27 && EscapePressed()) return true;
            return io.WantCaptureKeyboard || menuOpen_;
        }
        case WebEvent::MouseMove:
            io.MousePos = ImVec2(static_cast<float>(event.x), static_cast<float>(event.y));
            // Moves always reach the shell too, for the pointing devices.
            return false;
        case WebEvent::MouseDown:
        case WebEvent::MouseUp: {
            io.MousePos = ImVec2(static_cast<float>(event.x), static_cast<float>(event.y));
            // Browser button 0 (left) is ImGui's 0, 2 (right) its 1, and any other its 2.
            const int button = event.button == 0 ? 0 : event.button == 2 ? 1 : 2;
            io.MouseDown[button] = event.kind == WebEvent::MouseDown;
            if (io.WantCaptureMouse) return true;
            if (event.kind == WebEvent::MouseDown && button == 0 && LeftClickInFullScreen()) return true;
            if (event.kind == WebEvent::MouseDown && button == 1) RightClick();
            // In a window a press above the picture is on the menu bar and stays with the
            // interface; in full screen it reaches the shell unless the interface wanted the
            // mouse.
            return event.y < pictureY_ && !fullScreen_;
        }
        // The wheel is the interface's alone.
        case WebEvent::Wheel: io.MouseWheel += event.wheel; return true;
    }
    return false;
}

void WebUi::ProcessEvents(const std::function<void(const WebEvent&)>& toShell) {
    // With an empty toShell, events the interface does not take are dropped.
    for (const WebEvent& event : TakeFrameEvents())
        if (!TakeUiEvent(event) && toShell) toShell(event);
}

void WebUi::RunModal(const std::function<bool()>& panel) {
    if (!ready_) return;
    // A nested dialog puts driver.modal back as it found it, so the outer dialog stays modal.
    bool wasModal = shell_.driver.modal;
    const bool nested = wasModal;  // a file chooser over a dialog
    shell_.driver.modal = true;
    bool open = true;
    closeModal_ = false;
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiConfigFlags flags = io.ConfigFlags;
    // Keyboard navigation is on only while a dialog runs; the flags are put back after.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    while (open && !closeModal_) {
        for (const WebEvent& event : TakeFrameEvents()) {
            // A key that keyCapture takes is consumed before ImGui sees it; repeats are skipped so
            // a held key is taken once.
            if (event.kind == WebEvent::KeyDown && !event.repeat && keyCapture && keyCapture(event.key)) continue;
            TakeUiEvent(event);
        }
        open = ModalFrame(panel);
        // The canvas grows to the reported dialog size plus 16 pixels (and the bar in height) and
        // never shrinks while the dialog runs.
        if (ReportedDialogWidth() > 0 && !fullScreen_) {
            dialogWidth_ = std::max(dialogWidth_, static_cast<int>(ReportedDialogWidth()) + 16);
            dialogHeight_ = std::max(dialogHeight_, static_cast<int>(ReportedDialogHeight()) + barHeight_ + 16);
        }
        RunDeferred();
        // Waiting here yields to the page's one thread, so new events arrive and the page is
        // drawn.
        WaitForAnimationFrame();
    }
    io.ConfigFlags = flags;
    closeModal_ = false;
    // Only the outermost dialog lets the canvas shrink back, since the outer one is still drawn
    // when an inner one closes.
    if (!nested) dialogWidth_ = dialogHeight_ = 0;
    shell_.driver.modal = wasModal;
    // Set after every dialog, whatever it changed.
    changed_ = true;
}

std::string WebUi::ChooseFile(bool save, uint32_t filterId, const char* defaultExtension, const std::string& folder,
                              std::string proposedName) {
    // A game to open comes from the player's own files, through the
    // browser's chooser; the rest (saves, movies, folders) is chosen among
    // the files the page keeps.
    if (!save && filterId == 50 && folder.empty()) {
        std::error_code error;
        fs::create_directories(StoreFolder(), error);
        // The store folder is made first and the chosen file copied into it; a cancelled chooser
        // gives null and an empty path.
        char* chosen = PickFile(StoreFolder().c_str());
        if (!chosen) return {};
        std::string path = chosen;
        // The string was allocated on the JavaScript side and is freed once copied.
        std::free(chosen);
        return path;
    }
    // Other choices browse the page's own files, from the store folder when no folder is given.
    return ImGuiUi::ChooseFile(save, filterId, defaultExtension, folder.empty() ? StoreFolder() : folder,
                               std::move(proposedName));
}

// A saved file is also offered as a download, so it can leave the browser's storage.
void WebUi::FileSaved(const std::string& path) { Download(path.c_str()); }

bool WebUi::RunWindowCommand(int command) {
    switch (command) {
        case kCmdFullScreen:
            // Only asks the browser; fullScreen_ follows when OnFullScreen reports the change.
            if (fullScreen_)
                LeaveFullScreen();
            else
                RequestFullScreen();
            return true;
        case kCmdVideoOptions:
            // A dialog answer above 0 enters the browser's full screen unless already in it; 0 or
            // no answer changes nothing here.
            if (std::optional<int> mode = RunVideoDialog(*this, shell_); mode && *mode > 0 && !fullScreen_)
                RequestFullScreen();
            return true;
        case kCmdSizeX1: SetScale(1); return true;
        case kCmdSizeX2: SetScale(2); return true;
        case kCmdSizeX3: SetScale(3); return true;
        case kCmdMaximize:
            // Takes effect at the next FitCanvas; SetScale clears it.
            maximized_ = true;
            return true;
        // False leaves other commands to the caller.
        default: return false;
    }
}

}  // namespace korvanta
