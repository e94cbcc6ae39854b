// DirectDraw, loaded from "DDRAW.DLL" at run time: the full-screen modes,
// setting up a drawing method (cooperative level, display mode, primary
// surface with back buffers, an off-screen buffer in video or system
// memory, the clipper of a window) and drawing the picture with it. Without
// the library or the object only GDI is used.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "settings/settings.h"
#include "video/colour_table.h"
#include "video/display_modes.h"

namespace korvanta {

class DirectDrawOutput {
public:
    DirectDrawOutput() = default;
    ~DirectDrawOutput() { Unload(); }
    DirectDrawOutput(const DirectDrawOutput&) = delete;
    DirectDrawOutput& operator=(const DirectDrawOutput&) = delete;

    // Loads the library and creates the object; false when either is
    // missing. Done before the main window exists: it takes a while, and
    // the window should appear ready.
    bool Load();
    // The window the methods draw into.
    void SetWindow(HWND window) { window_ = window; }
    void Unload();
    bool Available() const { return object_ != nullptr; }
    // The display modes the object reports, at least 256 x 240.
    void ListModes(FullScreenModeList& list);

    // Sets up a method (DrawFlag values, kDrawFullScreen for full screen at
    // `mode`). Without kDrawDirectDraw nothing is set up and the picture
    // goes through GDI. On failure everything is undone and false returned.
    bool Apply(int32_t flags, const Resolution& mode);
    // Releases the surfaces, leaves the exclusive level and the mode.
    void Release();
    // Whether DirectDraw draws the picture now.
    bool Active() const { return primary_ != nullptr; }
    // Draws the 256 x 224 picture at `target`, in screen coordinates: the
    // colours (0x00RRGGBB) through a surface's device context, or on an
    // 8-bit screen the marked FrameBuffer values (`indices`, 256 x 224)
    // moved to the hardware palette entries that hold the frame's colour
    // table (loaded when it changed). A failing call leaves this frame
    // undrawn.
    // False when the picture did not reach the screen.
    bool Draw(const uint32_t* picture, const uint8_t* indices, const ColourTable& colours, const RECT& target);
    // In full screen: the whole screen black, on every surface of a
    // flipping chain (the picture's place or size changed, or the chain is
    // new).
    void ClearScreen();
    // After the program is activated again: lost surfaces come back and the
    // palette is loaded again.
    void Restore();

private:
    bool CreateSurfaces(int32_t flags, const Resolution& mode);
    bool CreatePalette(bool fullScreen);
    void LoadPalette(const ColourTable& colours);

    HMODULE library_ = nullptr;
    HWND window_ = nullptr;
    IDirectDraw* object_ = nullptr;
    IDirectDrawSurface* primary_ = nullptr;
    IDirectDrawSurface* back_ = nullptr;    // attached to the primary when flipping
    IDirectDrawSurface* buffer_ = nullptr;  // the off-screen buffer
    IDirectDrawClipper* clipper_ = nullptr;
    IDirectDrawPalette* palette_ = nullptr;  // on 8-bit screens
    ColourTable loaded_;                      // what the palette holds
    int32_t flags_ = 0;
    bool fullScreen_ = false;
};

}  // namespace korvanta
