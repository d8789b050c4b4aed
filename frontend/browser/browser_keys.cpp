/*
 * Maps a DOM key press to a BIOS key or to an action for the page. MapBrowserKey tries its cases
 * in a fixed order and returns at the first match: break, fullscreen, letters, digits, function
 * keys, then the two tables of named keys. `out` is written only when the result is Key.
 */
#include "frontend/browser/browser_keys.h"

#include "frontend/pc_keys.h"

namespace {

struct NamedKey {
  std::string_view key;
  BiosKey bios;
};

constexpr NamedKey Named[] = {
    {"Enter", EnterKey},
    {"Escape", EscKey},
    {" ", SpaceKey},
    {"Backspace", BackspaceKey},
    {"Tab", TabKey},
    {"ArrowUp", {0, ScanUp}},
    {"ArrowDown", {0, ScanDown}},
    {"ArrowLeft", {0, ScanLeft}},
    {"ArrowRight", {0, ScanRight}},
    {"Home", {0, ScanHome}},
    {"End", {0, ScanEnd}},
    {"PageUp", {0, ScanPageUp}},
    {"PageDown", {0, ScanPageDown}},
    {"Insert", {0, ScanInsert}},
    {"Delete", {0, ScanDelete}},
};

// Searched before Named while Ctrl is held. A key missing here, such as ArrowUp, falls through to
// Named and gives its plain code.
constexpr NamedKey ControlNamed[] = {
    {"ArrowLeft", {0, ScanCtrlLeft}},
    {"ArrowRight", {0, ScanCtrlRight}},
    {"Home", {0, ScanCtrlHome}},
    {"End", {0, ScanCtrlEnd}},
};

bool Letter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

}  // namespace

BrowserKeyAction MapBrowserKey(std::string_view key, std::string_view code,
                               BrowserModifiers modifiers, BiosKey& out) {
  // Ctrl+Break reaches the page as "Cancel" on some systems, "Pause" on others.
  if (modifiers.control &&
      (code == "KeyC" || key == "c" || key == "C" || key == "Pause" || key == "Cancel")) {
    // Decided before the letters, or Ctrl+C would be returned as an ordinary letter key.
    return BrowserKeyAction::Break;
  }
  // Alt+Enter has to be caught before the Named table, which would return it as a plain Enter.
  if (key == "F11" || (modifiers.alt && key == "Enter")) return BrowserKeyAction::Fullscreen;
  // The letter the layout gives; with Ctrl held some layouts give none, so the position.
  if (Letter(key) || (modifiers.control && code.size() == 4 && code.substr(0, 3) == "Key")) {
    // In a code such as "KeyQ" the fourth character is the letter itself.
    const char letter = Letter(key) ? key[0] : code[3];
    const bool capital = letter >= 'A' && letter <= 'Z';
    out = LetterKey(static_cast<char>(capital ? letter - 'A' + 'a' : letter), capital,
                    modifiers.control);
    return BrowserKeyAction::Key;
  }
  // Digits by position, as the window takes them: Shift+1 is still 1.
  if (code.size() == 6 && code.substr(0, 5) == "Digit") {
    out = DigitKey(code[5]);
    return BrowserKeyAction::Key;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    // "F5" gives 5 and "F10" gives 1 * 10 + 0 = 10. The range check then drops "F12", and also
    // names that merely start with F: "Fn" gives 62.
    const int n = key.size() == 2 ? key[1] - '0' : (key[1] - '0') * 10 + (key[2] - '0');
    if (n >= 1 && n <= 10) {
      out = FunctionKey(n);
      return BrowserKeyAction::Key;
    }
  }
  if (modifiers.control) {
    for (const NamedKey& named : ControlNamed) {
      if (key == named.key) {
        out = named.bios;
        return BrowserKeyAction::Key;
      }
    }
  }
  for (const NamedKey& named : Named) {
    if (key == named.key) {
      out = named.bios;
      return BrowserKeyAction::Key;
    }
  }
  return BrowserKeyAction::Ignore;
}
