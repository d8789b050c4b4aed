#pragma once
// The page's key presses as BIOS keys, the same keys as the window front end's: DOM
// KeyboardEvent `key` and `code` values with the modifier keys held.
#include <string_view>

#include "platform/keyboard.h"

enum class BrowserKeyAction { Ignore, Key, Break, Fullscreen };

struct BrowserModifiers {
  bool shift;
  bool control;
  bool alt;
};

// Ctrl+C and Ctrl+Break give Break; Alt+Enter and F11 toggle fullscreen, for the page
// alone; keys without a BIOS code give Ignore.
BrowserKeyAction MapBrowserKey(std::string_view key, std::string_view code,
                               BrowserModifiers modifiers, BiosKey& out);
