/*
 * Drives DirectDraw through functions looked up in DDRAW.DLL at run time, so the program still
 * starts where the library is absent. Load creates the object. Apply first undoes any earlier
 * method through Release, then, when kDrawDirectDraw is set, has CreateSurfaces pick the
 * cooperative level and, for full screen, the display mode. CreateSurfaces also builds the primary
 * surface, an optional flipping chain, a palette on 8-bit screens, an off-screen buffer unless
 * kDrawVideoMemory is set, and a clipper in a window. Draw writes the 256 by 224 picture as
 * palette indices or through a device context, into the back buffer or the off-screen buffer, and
 * then blits or flips it to the screen. Release and Restore reset loaded_ so the palette is
 * written again.
 */
#include "platform/win32/direct_draw.h"

#include <tuple>

#include "platform/win32/bitmap_info.h"

namespace korvanta {
namespace {

using CreateFunction = HRESULT(WINAPI*)(GUID*, IDirectDraw**, IUnknown*);
using CreateClipperFunction = HRESULT(WINAPI*)(DWORD, IDirectDrawClipper**, IUnknown*);
using EnumerateFunction = HRESULT(WINAPI*)(LPDDENUMCALLBACKA, void*);

// The picture's fixed size in pixels; every copy, stretch and fit test here assumes it.
constexpr int kWidth = 256, kHeight = 224;

// Releases and nulls the pointer, so a second call, or a call on null, does nothing.
template <typename T>
void ReleaseInterface(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// For EnumDisplayModes: each reported mode's width, height and bit depth go into the list, and
// DDENUMRET_OK keeps the enumeration going.
HRESULT CALLBACK AddMode(DDSURFACEDESC* description, void* context) {
    auto* list = static_cast<FullScreenModeList*>(context);
    list->Add({static_cast<int32_t>(description->dwWidth), static_cast<int32_t>(description->dwHeight),
               static_cast<int32_t>(description->ddpfPixelFormat.dwRGBBitCount)});
    return DDENUMRET_OK;
}

// Adds one for each device and returns TRUE to go on enumerating.
BOOL CALLBACK CountDevice(GUID*, char*, char*, void* context) {
    ++*static_cast<int*>(context);
    return TRUE;
}

// The picture through a surface's device context, stretched to its place.
bool DrawThroughDc(IDirectDrawSurface* surface, const uint32_t* picture, const RECT& place) {
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK) return false;
    BITMAPINFO info = TopDownBitmap(kWidth, kHeight);
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0, kWidth,
                  kHeight, picture, &info, DIB_RGB_COLORS, SRCCOPY);
    // While the DC is held the surface stays locked, so it is released before any later lock, blit
    // or flip.
    surface->ReleaseDC(dc);
    return true;
}

// The 8-bit picture into a locked 8-bit surface, row by row at its pitch.
bool CopyIndices(IDirectDrawSurface* surface, const uint8_t* indices, const RECT& place) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    // DDLOCK_WAIT waits while the surface is busy instead of failing at once.
    if (surface->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) return false;
    // The whole picture must lie inside the surface; otherwise nothing is written and false is
    // returned after unlocking. Example: on a 640 wide surface the picture fits at left 384 (384 +
    // 256 = 640) but not at 385.
    bool fits = place.left >= 0 && place.top >= 0 && place.left + kWidth <= static_cast<LONG>(description.dwWidth) &&
                place.top + kHeight <= static_cast<LONG>(description.dwHeight);
    if (fits) {
        auto* bits = static_cast<uint8_t*>(description.lpSurface);
        for (int y = 0; y < kHeight; ++y) {
            // lPitch, not the width, gives the bytes per row, since rows may be padded.
            uint8_t* row = bits + (place.top + y) * description.lPitch + place.left;
            // Each frame value is moved to the hardware palette entry that holds its colour.
            for (int x = 0; x < kWidth; ++x) row[x] = HardwarePaletteIndex(indices[y * kWidth + x]);
        }
    }
    surface->Unlock(nullptr);
    return fits;
}

}  // namespace

bool DirectDrawOutput::Load() {
    library_ = LoadLibraryA("DDRAW.DLL");
    if (!library_) return false;
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(library_, "DirectDrawCreate"));
    auto createClipper = reinterpret_cast<CreateClipperFunction>(GetProcAddress(library_, "DirectDrawCreateClipper"));
    auto enumerate = reinterpret_cast<EnumerateFunction>(GetProcAddress(library_, "DirectDrawEnumerateA"));
    int devices = 0;
    // Enumeration must succeed before the object is created; a null GUID creates the object for
    // the active display.
    if (!create || !createClipper || !enumerate || enumerate(CountDevice, &devices) != DD_OK ||
        create(nullptr, &object_, nullptr) != DD_OK) {
        // Nulled before Unload so that Unload releases nothing a failed creation left in it.
        object_ = nullptr;
        Unload();
        return false;
    }
    // The cooperative level is set when a method is set up: under wine it
    // takes the window over (its input focus) even while GDI draws.
    return true;
}

void DirectDrawOutput::Unload() {
    Release();
    // Release needs object_ to leave full screen, so object_ is released only after it.
    ReleaseInterface(object_);
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
}

void DirectDrawOutput::ListModes(FullScreenModeList& list) {
    if (object_) object_->EnumDisplayModes(0, nullptr, &list, AddMode);
}

void DirectDrawOutput::Release() {
    ReleaseInterface(palette_);
    // Forgetting the loaded table makes the next palette load write every entry again.
    loaded_ = {};
    ReleaseInterface(clipper_);
    ReleaseInterface(buffer_);
    back_ = nullptr;  // goes with the primary surface
    ReleaseInterface(primary_);
    // The display mode and the normal level are restored only when full screen was entered.
    if (object_ && fullScreen_) {
        object_->RestoreDisplayMode();
        object_->SetCooperativeLevel(window_, DDSCL_NORMAL);
    }
    fullScreen_ = false;
    flags_ = 0;
}

bool DirectDrawOutput::Apply(int32_t flags, const Resolution& mode) {
    Release();
    // Without DirectDraw asked for this succeeds with nothing set up; Active() stays false and the
    // picture goes through GDI.
    if (!(flags & kDrawDirectDraw)) return true;
    if (!object_ || !window_) return false;
    // The overlay has no surface on the systems this program meets; it
    // counts as a method that cannot be set up.
    if (flags & kDrawOverlay) return false;
    // A partly built set of surfaces is torn down again.
    if (!CreateSurfaces(flags, mode)) {
        Release();
        return false;
    }
    // Kept only on success; Draw reads kDrawVideoMemory from it.
    flags_ = flags;
    return true;
}

bool DirectDrawOutput::CreateSurfaces(int32_t flags, const Resolution& mode) {
    bool full = flags & kDrawFullScreen;
    if (!full && object_->SetCooperativeLevel(window_, DDSCL_NORMAL) != DD_OK) return false;
    if (full) {
        // Set before the level and mode calls, so a failure part way through still has Release
        // restore the mode.
        fullScreen_ = true;
        if (object_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK) return false;
        if (object_->SetDisplayMode(static_cast<DWORD>(mode.width), static_cast<DWORD>(mode.height),
                                    static_cast<DWORD>(mode.bitsPerPixel)) != DD_OK)
            return false;
    }
    // Flipping exists only in full screen; kDrawFlip in a window still gets a plain primary
    // surface.
    bool flip = full && (flags & kDrawFlip);
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (flip) {
        description.dwFlags |= DDSD_BACKBUFFERCOUNT;
        description.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // Two back buffers make a chain of three surfaces, which ClearScreen's three fills rely
        // on.
        description.dwBackBufferCount = 2;
    }
    if (object_->CreateSurface(&description, &primary_, nullptr) != DD_OK) return false;
    if (flip) {
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        if (primary_->GetAttachedSurface(&caps, &back_) != DD_OK) return false;
        // The surface lives as long as the primary, so its extra reference is dropped here and
        // Release only nulls back_.
        back_->Release();  // held through the primary surface
        ClearScreen();
    }
    // Fails only on an error; a screen that is not 8-bit gets no palette and goes on.
    if (!CreatePalette(full)) return false;
    // With kDrawVideoMemory no buffer is made: Draw then stretches straight onto the primary
    // through its DC.
    if (!(flags & kDrawVideoMemory)) {
        DDSURFACEDESC buffer{};
        buffer.dwSize = sizeof buffer;
        buffer.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        buffer.dwWidth = kWidth;
        buffer.dwHeight = kHeight;
        buffer.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN |
                                (flags & kDrawSystemMemory ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
        if (object_->CreateSurface(&buffer, &buffer_, nullptr) != DD_OK) return false;
    }
    if (!full) {
        // The clipper keeps blits to the primary inside the window's visible parts.
        if (object_->CreateClipper(0, &clipper_, nullptr) != DD_OK) return false;
        if (clipper_->SetHWnd(0, window_) != DD_OK || primary_->SetClipper(clipper_) != DD_OK) return false;
    }
    return true;
}

void DirectDrawOutput::ClearScreen() {
    // Only full screen is cleared; in a window the primary surface covers the whole desktop.
    if (!primary_ || !fullScreen_) return;
    DDBLTFX clear{};
    clear.dwSize = sizeof clear;
    // Without a chain a single fill of the primary is enough.
    if (!back_) {
        primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &clear);
        return;
    }
    // Each flip brings the next surface of the chain to the back: three
    // fills and flips clear the front and both back buffers.
    for (int surface = 0; surface < 3; ++surface) {
        back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &clear);
        primary_->Flip(nullptr, DDFLIP_WAIT);
    }
}

// An 8-bit screen gets a palette of its own: in full screen it starts as
// the system's palette; in a window the first and last 10 entries stay the
// system's static colours and the others are the program's.
bool DirectDrawOutput::CreatePalette(bool fullScreen) {
    DDSURFACEDESC screen{};
    screen.dwSize = sizeof screen;
    if (primary_->GetSurfaceDesc(&screen) != DD_OK) return false;
    // Other depths need no palette: true, with palette_ left null, so Draw uses the device
    // context.
    if (screen.ddpfPixelFormat.dwRGBBitCount != 8) return true;
    PALETTEENTRY entries[256] = {};
    HDC dc = GetDC(nullptr);
    // Starting from the system's entries keeps the static colours right in a window.
    GetSystemPaletteEntries(dc, 0, 256, entries);
    ReleaseDC(nullptr, dc);
    // Example: in a window entries 0 to 9 and 246 to 255 get flag 0 and stay the system's; entries
    // 10 to 245 get PC_NOCOLLAPSE.
    for (int i = 0; i < 256; ++i)
        entries[i].peFlags = static_cast<BYTE>(fullScreen || (i >= 10 && i < 246) ? PC_NOCOLLAPSE : 0);
    if (object_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette_, nullptr) != DD_OK) return false;
    return primary_->SetPalette(palette_) == DD_OK;
}

void DirectDrawOutput::LoadPalette(const ColourTable& colours) {
    // The same size and colours as last written: nothing to do, which saves a palette write each
    // frame.
    if (colours.size == loaded_.size && colours.colours == loaded_.colours) return;
    PALETTEENTRY entries[std::tuple_size_v<decltype(colours.colours)>] = {};
    for (int i = 0; i < colours.size; ++i) {
        uint32_t rgb = colours.colours[static_cast<size_t>(i)];
        // 0x00RRGGBB splits into red, green and blue bytes; 0x00FF8000 gives 255, 128, 0.
        entries[i] = {static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb), PC_NOCOLLAPSE};
    }
    // Entries are written from kHardwarePaletteBase on. loaded_ changes only after a successful
    // write, so a failed one is tried again next frame; an empty table writes nothing.
    if (colours.size > 0 &&
        palette_->SetEntries(0, kHardwarePaletteBase, static_cast<DWORD>(colours.size), entries) == DD_OK)
        loaded_ = colours;
}

bool DirectDrawOutput::Draw(const uint32_t* picture, const uint8_t* indices, const ColourTable& colours,
                            const RECT& target) {
    if (!primary_) return false;
    // A palette means an 8-bit screen, so put copies indices there and otherwise draws the colours
    // through a DC.
    if (palette_) LoadPalette(colours);
    auto put = [&](IDirectDrawSurface* surface, const RECT& place) {
        return palette_ ? CopyIndices(surface, indices, place) : DrawThroughDc(surface, picture, place);
    };
    RECT whole{0, 0, kWidth, kHeight};
    // Video-memory methods have no buffer_ and always stretch through the primary's DC.
    if (flags_ & kDrawVideoMemory) return DrawThroughDc(primary_, picture, target);
    // Example: a 256 x 224 target with a chain is written straight into the back buffer and
    // flipped; a 512 x 448 target goes through buffer_ and a stretching blit.
    bool unscaled = target.right - target.left == kWidth && target.bottom - target.top == kHeight;
    if (back_ && unscaled) return put(back_, target) && primary_->Flip(nullptr, DDFLIP_WAIT) == DD_OK;
    if (!put(buffer_, whole)) return false;
    RECT place = target;
    // With flipping the copy goes to the back buffer, which then shows.
    IDirectDrawSurface* destination = back_ ? back_ : primary_;
    // Blt stretches the whole buffer onto the target; in a window the primary's clipper trims it.
    if (destination->Blt(&place, buffer_, &whole, DDBLT_WAIT, nullptr) != DD_OK) return false;
    // Without a chain the blit has already put the picture on the screen.
    return !back_ || primary_->Flip(nullptr, DDFLIP_WAIT) == DD_OK;
}

void DirectDrawOutput::Restore() {
    // Cleared so the next Draw writes the palette whatever the frame's table.
    loaded_ = {};
    // Only surfaces that report being lost are restored; their content is not, and the next Draw
    // supplies it.
    if (primary_ && primary_->IsLost() == DDERR_SURFACELOST) primary_->Restore();
    if (buffer_ && buffer_->IsLost() == DDERR_SURFACELOST) buffer_->Restore();
}

}  // namespace korvanta
