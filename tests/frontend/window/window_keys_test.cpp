// SDL key presses as BIOS keys.
#include <gtest/gtest.h>

#include "frontend/window/window_keys.h"

namespace {

// Runs a table of SDL key presses through MapWindowKey and compares what comes back. A row gives
// the key symbol and modifier bits to press, the action expected and the BIOS key that goes with
// it. The action is compared for each row, the BIOS key only where the action is Key, so the {0,
// 0} in the other rows is filler.
struct WindowKeyCase {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  WindowKeyAction action;
  BiosKey key;
};

TEST(WindowKeysTest, KeysMapToBiosCodes) {
  // Keys without a character have ascii 0 and are told apart by scan code alone. Control with a
  // letter changes the character but not the scan code: A gives {1, 0x1E}. Scan codes stand in
  // both bases here: up is 72, which is 0x48, next to home at 0x47.
  const WindowKeyCase cases[] = {
      {"letter", SDLK_q, KMOD_NONE, WindowKeyAction::Key, {'q', 0x10}},
      {"shifted letter", SDLK_x, KMOD_LSHIFT, WindowKeyAction::Key, {'X', 0x2D}},
      {"caps lock letter", SDLK_x, KMOD_CAPS, WindowKeyAction::Key, {'X', 0x2D}},
      {"control letter", SDLK_a, KMOD_LCTRL, WindowKeyAction::Key, {1, 0x1E}},
      {"digit", SDLK_7, KMOD_NONE, WindowKeyAction::Key, {'7', 0x08}},
      {"enter", SDLK_RETURN, KMOD_NONE, WindowKeyAction::Key, {13, 0x1C}},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, WindowKeyAction::Key, {13, 0x1C}},
      {"esc", SDLK_ESCAPE, KMOD_NONE, WindowKeyAction::Key, {27, 0x01}},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, WindowKeyAction::Key, {8, 0x0E}},
      {"tab", SDLK_TAB, KMOD_NONE, WindowKeyAction::Key, {9, 0x0F}},
      {"up", SDLK_UP, KMOD_NONE, WindowKeyAction::Key, {0, 72}},
      {"left", SDLK_LEFT, KMOD_NONE, WindowKeyAction::Key, {0, 75}},
      {"page down", SDLK_PAGEDOWN, KMOD_NONE, WindowKeyAction::Key, {0, 0x51}},
      {"home", SDLK_HOME, KMOD_NONE, WindowKeyAction::Key, {0, 0x47}},
      {"ctrl+left", SDLK_LEFT, KMOD_LCTRL, WindowKeyAction::Key, {0, 0x73}},
      {"ctrl+right", SDLK_RIGHT, KMOD_RCTRL, WindowKeyAction::Key, {0, 0x74}},
      {"ctrl+home", SDLK_HOME, KMOD_LCTRL, WindowKeyAction::Key, {0, 0x77}},
      {"ctrl+end", SDLK_END, KMOD_LCTRL, WindowKeyAction::Key, {0, 0x75}},
      {"ctrl+page up is page up", SDLK_PAGEUP, KMOD_LCTRL, WindowKeyAction::Key, {0, 0x49}},
      {"F1", SDLK_F1, KMOD_NONE, WindowKeyAction::Key, {0, 0x3B}},
      {"F10", SDLK_F10, KMOD_NONE, WindowKeyAction::Key, {0, 0x44}},
      {"ctrl+c", SDLK_c, KMOD_RCTRL, WindowKeyAction::Break, {0, 0}},
      {"ctrl+break", SDLK_PAUSE, KMOD_LCTRL, WindowKeyAction::Break, {0, 0}},
      {"alt+enter", SDLK_RETURN, KMOD_LALT, WindowKeyAction::Fullscreen, {0, 0}},
      {"F11", SDLK_F11, KMOD_NONE, WindowKeyAction::Fullscreen, {0, 0}},
      {"no BIOS key", SDLK_F12, KMOD_NONE, WindowKeyAction::Ignore, {0, 0}},
      {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, WindowKeyAction::Ignore, {0, 0}},
  };
  for (const WindowKeyCase& c : cases) {
    // Zeroed, so the mapping has only sym and mod to go by; the physical scancode stays 0.
    SDL_Keysym keysym{};
    keysym.sym = c.sym;
    keysym.mod = c.mod;
    // Fresh for each row, so a key left by the row before cannot pass for this one's.
    BiosKey key{0, 0};
    EXPECT_EQ(MapWindowKey(keysym, key), c.action) << c.name;
    if (c.action != WindowKeyAction::Key) continue;
    EXPECT_EQ(key.ascii, c.key.ascii) << c.name;
    EXPECT_EQ(key.scan, c.key.scan) << c.name;
  }
}

}  // namespace
