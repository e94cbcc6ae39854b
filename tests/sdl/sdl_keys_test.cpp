// SDL key events as Windows virtual-key codes: the keys the Family keyboard
// needs, the layout-following letters, and 0 for keys without a code.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace korvanta {
namespace {

TEST(SdlKeys, VirtualKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int expected;
    } cases[] = {
        {SDL_SCANCODE_INTERNATIONAL5, SDLK_UNKNOWN, 0x1D},  // NONCONVERT
        {SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN, 0xE2},  // "_" on the Japanese layout
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2},
        {SDL_SCANCODE_Q, SDLK_a, 'A'},  // letters follow the layout
        {SDL_SCANCODE_F2, SDLK_F2, 0x71},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 0x68},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
    };
    for (const Case& c : cases) {
        SDL_Keysym key{};
        key.scancode = c.scancode;
        key.sym = c.sym;
        EXPECT_EQ(VirtualKeyFromSdl(key), c.expected) << "scancode " << static_cast<int>(c.scancode);
    }
}

}  // namespace
}  // namespace korvanta
