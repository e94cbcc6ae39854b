/*
 * Builds the devices for the expansion-connector selection, and routes the main window's mouse to
 * the mouse state and to a registered light gun. The cursor shape and the full-screen menu-bar
 * click are decided from the same selection value. All of these functions read the console's
 * current selection, so they follow the most recent rebuild.
 */
#include "input/ext_devices.h"

#include "core/console.h"

#include "input/family_keyboard.h"
#include "input/hyper_shot.h"
#include "input/input_system.h"
#include "input/mahjong.h"
#include "input/oekakids_tablet.h"
#include "input/optical_gun.h"
#include "input/paddle.h"
#include "input/standard_pad.h"
#include "input/top_rider.h"
#include "video/display.h"

namespace korvanta {

InputDevice* MakeExtDevices(InputSystem& input, int selection) {
    switch (selection) {
        case kExtHyperShot: return input.Register(std::make_unique<HyperShot>(input));
        case kExtFamilyKeyboard: return input.Register(std::make_unique<FamilyKeyboard>(input));
        case kExtOpticalGun: return input.Register(std::make_unique<OpticalGun>(input));
        // Both pads stay registered, as indices 2 and 3, but only the first is returned; the
        // caller must remove everything added after its own count to get rid of both.
        case kExtExternalPads: {
            InputDevice* pad3 = input.Register(std::make_unique<StandardPad>(input, 2));
            input.Register(std::make_unique<StandardPad>(input, 3));
            return pad3;
        }
        case kExtMahjongController: return input.Register(std::make_unique<MahjongController>(input));
        case kExtTopRiderHandle: return input.Register(std::make_unique<TopRiderHandle>(input));
        case kExtArkanoidPaddle: return input.Register(std::make_unique<ArkanoidPaddle>(input));
        case kExtOekakidsTablet: return input.Register(std::make_unique<OekakidsTablet>(input));
        // Selections 0, 9, 10 and any unknown number add nothing.
        default: return nullptr;
    }
}

void NoteMouseMove(InputSystem& input, int32_t clientX, int32_t clientY) {
    // Without a display, a default placement maps the position.
    PicturePlacement placement = input.display ? input.display->placement : PicturePlacement{};
    placement.ClientToPicture(clientX, clientY, input.mouse.x, input.mouse.y);
    ClipToPicture(input.mouse.x, input.mouse.y);
}

bool NoteMouseButton(InputSystem& input, MouseButton button, bool down, int32_t clientX, int32_t clientY) {
    bool left = button == MouseButton::Left;
    input.mouse.SetButton(left ? kMouseLeft : kMouseRight, down);
    // Finds the first gun in the list; with no gun, the click is reported as not taken.
    int gun = input.console.devices.Find(kDeviceOpticalGun);
    if (gun < 0) return false;
    // Releases and right-button messages still reach the gun when the gun is not the selection;
    // only a left press is held back.
    if (left && down && input.console.machine.extDeviceSelection != kExtOpticalGun) return false;
    // A right-button event carries -1, -1, the position outside the window.
    PointerInfo event{left ? clientX : -1, left ? clientY : -1, static_cast<uint8_t>(down ? 1 : 0)};
    return input.console.devices[gun].PointerEvent(1, event);
}

PictureCursor PictureCursorOf(const InputSystem& input, bool fullScreen) {
    switch (input.console.machine.extDeviceSelection) {
        // In full screen these three selections hide the system cursor.
        case kExtOpticalGun: return fullScreen ? PictureCursor::Hidden : PictureCursor::Gun;
        case kExtArkanoidPaddle: return fullScreen ? PictureCursor::Hidden : PictureCursor::Paddle;
        case kExtOekakidsTablet: return fullScreen ? PictureCursor::Hidden : PictureCursor::System;
        default: return PictureCursor::System;
    }
}

// These are the same three selections that PictureCursorOf treats specially.
bool LeftClickTogglesMenuBar(const InputSystem& input) {
    int selection = input.console.machine.extDeviceSelection;
    return selection != kExtOpticalGun && selection != kExtArkanoidPaddle && selection != kExtOekakidsTablet;
}

}  // namespace korvanta
