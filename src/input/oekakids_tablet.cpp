/*
 * Emulates the drawing tablet on $4016/$4017. Writes to $4016 latch bit 0 as the strobe, and each
 * rising edge of bit 1 clocks a counter. Each read answers one bit of a 19-step report: x, y, the
 * pen contact, then the button, all taken from the mouse state at the time of the read. The mode
 * comes from settings when the tablet is built, and is saved when it is destroyed only if the
 * dialog was confirmed.
 */
#include "input/oekakids_tablet.h"

#include "settings/settings.h"
#include "input/device_window.h"
#include "input/input_system.h"

namespace korvanta {
namespace {

constexpr const char* kSection = "OekakidsTablet";
constexpr const char* kModeKey = "Mode";
constexpr int kBitsPerReport = 19;

}  // namespace

OekakidsTablet::OekakidsTablet(InputSystem& input) : InputDevice(kDeviceOekakidsTablet), input_(input) {
    // Without settings, or without a stored value, the mode starts as easy.
    if (input_.settings) mode_ = input_.settings->GetInt(kSection, kModeKey, kOekakidsEasy);
}

OekakidsTablet::~OekakidsTablet() {
    // Nothing is written unless the dialog was confirmed, so a tablet that is only built and
    // destroyed leaves the stored mode alone.
    if (!confirmed_ || !input_.settings) return;
    input_.settings->SetInt(kSection, kModeKey, mode_);
    input_.settings->Save();
}

void OekakidsTablet::Write4016(uint8_t value) {
    // A strobe low resets the report, and a rising edge of bit 1 moves to the next bit; the 19th
    // edge wraps the count back to 0.
    if (!(value & 1)) {
        counter_ = 0;
    } else if (!(latch_ & 2) && (value & 2)) {
        if (++counter_ == kBitsPerReport) counter_ = 0;
    }
    latch_ = value;
}

uint8_t OekakidsTablet::Read4017() {
    if (!(latch_ & 1)) return 0;
    // With the strobe high and the clock low, the read answers bit 2 alone.
    if (!(latch_ & 2)) return 4;
    return static_cast<uint8_t>(SerialBit() << 3);
}

uint8_t OekakidsTablet::SerialBit() const {
    const MouseState& mouse = input_.mouse;
    // The tablet's surface is a little narrower and taller than the picture.
    int32_t x = mouse.x * 240 / 256 + 8;
    int32_t y = mouse.y * 256 / 240 - 4;
    bool easy = mode_ == kOekakidsEasy;
    if (counter_ == 0) return 0;
    // Steps 1–8 send x with the highest bit first, inverted: step 1 answers bit 7 of x, XOR 1.
    if (counter_ <= 8) return ((x >> (8 - counter_)) & 1) ^ 1;
    if (counter_ <= 16) return ((y >> (16 - counter_)) & 1) ^ 1;
    if (counter_ == 17) {
        // A position off the tablet's surface answers 1.
        if (x < 8 || x > 248 || y < 0 || y > 232) return 1;
        // Easy mode: below the command strip the pen always touches.
        if (easy && y >= 36) return 0;
        return (mouse.buttons & kMouseLeft) ? 0 : 1;
    }
    // Step 18 answers the second button; in easy mode, either mouse button counts.
    if (easy) return (mouse.buttons & (kMouseLeft | kMouseRight)) ? 0 : 1;
    return (mouse.buttons & kMouseRight) ? 0 : 1;
}

bool OekakidsTablet::ShowSettings(Host& host) {
    (void)host;
    // It reports settings as shown even without a window, so the dialog is simply skipped.
    if (!input_.window) return true;
    if (std::optional<int> chosen = input_.window->ShowOekakidsDialog(mode_)) {
        mode_ = *chosen == kOekakidsEasy ? kOekakidsEasy : kOekakidsFaithful;
        confirmed_ = true;
    }
    return true;
}

}  // namespace korvanta
