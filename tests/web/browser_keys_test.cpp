// The page's key presses as BIOS keys: each DOM key value the window front end has a
// key for, with the modifiers, against the code the window gives for the same key.
#include <gtest/gtest.h>

#include "common/keys.h"
#include "frontend/browser/browser_keys.h"

namespace {

// One key press and the result expected of it. `bios` counts only when the action is Key; the
// other rows fill it with zeros.
struct KeyCase {
  const char* key;
  const char* code;
  BrowserModifiers modifiers;
  BrowserKeyAction action;
  BiosKey bios;
};

// The values are positional, in the order shift, control, alt, so these constants depend on the
// field order of BrowserModifiers.
constexpr BrowserModifiers None{false, false, false};
constexpr BrowserModifiers Shift{true, false, false};
constexpr BrowserModifiers Control{false, true, false};
constexpr BrowserModifiers Alt{false, false, true};
constexpr BrowserKeyAction Key = BrowserKeyAction::Key;

// `key` is what the layout produced and `code` the physical key, and the rows need both. Control
// with a letter expects its place in the alphabet, p giving 16, and KeyF gives 6 although `key` is
// empty. Shifted Digit5 still expects '5', not '%'. Enter is a key alone but toggles fullscreen
// with Alt, and a digit from the number pad is ignored.
const KeyCase Cases[] = {
    {"x", "KeyX", None, Key, {'x', 0x2D}},
    {"X", "KeyX", Shift, Key, {'X', 0x2D}},  // the layout gives the capital, Caps Lock too
    {"p", "KeyP", Control, Key, {16, 0x19}},
    {"", "KeyF", Control, Key, {6, 0x21}},  // a layout that gives no letter with Ctrl
    {"5", "Digit5", None, Key, {'5', 0x06}},
    {"%", "Digit5", Shift, Key, {'5', 0x06}},
    {"0", "Digit0", None, Key, {'0', 0x0B}},
    {"F1", "F1", None, Key, {0, ScanF1}},
    {"F10", "F10", None, Key, {0, ScanF1 + 9}},
    {"Escape", "Escape", None, Key, {27, ScanEsc}},
    {"Enter", "NumpadEnter", None, Key, {13, ScanEnter}},
    {" ", "Space", None, Key, {32, ScanSpace}},
    {"Backspace", "Backspace", None, Key, {8, ScanBackspace}},
    {"Tab", "Tab", None, Key, {9, ScanTab}},
    {"ArrowUp", "ArrowUp", None, Key, {0, ScanUp}},
    {"ArrowLeft", "ArrowLeft", Control, Key, {0, ScanCtrlLeft}},
    {"ArrowRight", "ArrowRight", Control, Key, {0, ScanCtrlRight}},
    {"Home", "Home", Control, Key, {0, ScanCtrlHome}},
    {"End", "End", None, Key, {0, ScanEnd}},
    {"PageDown", "PageDown", None, Key, {0, ScanPageDown}},
    {"Insert", "Insert", None, Key, {0, ScanInsert}},
    {"Delete", "Delete", None, Key, {0, ScanDelete}},
    {"c", "KeyC", Control, BrowserKeyAction::Break, {0, 0}},
    {"Cancel", "Pause", Control, BrowserKeyAction::Break, {0, 0}},
    {"Pause", "Pause", Control, BrowserKeyAction::Break, {0, 0}},
    {"F11", "F11", None, BrowserKeyAction::Fullscreen, {0, 0}},
    {"Enter", "Enter", Alt, BrowserKeyAction::Fullscreen, {0, 0}},
    {"F12", "F12", None, BrowserKeyAction::Ignore, {0, 0}},
    {"Shift", "ShiftLeft", Shift, BrowserKeyAction::Ignore, {0, 0}},
    {"é", "Quote", None, BrowserKeyAction::Ignore, {0, 0}},
    {"1", "Numpad1", None, BrowserKeyAction::Ignore, {0, 0}},
};

TEST(BrowserKeys, AsTheWindowGivesThem) {
  for (const KeyCase& c : Cases) {
    // Several rows share a key value, such as Enter, so the trace adds the code to tell them
    // apart.
    SCOPED_TRACE(std::string(c.key) + " " + c.code);
    BiosKey bios{0, 0};
    EXPECT_EQ(MapBrowserKey(c.key, c.code, c.modifiers, bios), c.action);
    // What the mapper leaves in `bios` for Break, Fullscreen or Ignore is not tested.
    if (c.action == Key) {
      EXPECT_EQ(bios.ascii, c.bios.ascii);
      EXPECT_EQ(bios.scan, c.bios.scan);
    }
  }
}

}  // namespace
