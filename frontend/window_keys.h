#pragma once
// SDL key presses as BIOS keys.
#include <SDL.h>

#include "platform/keyboard.h"

enum class WindowKeyAction { Ignore, Key, Break };

// Ctrl+C and Ctrl+Break give Break; keys without a BIOS code give Ignore.
WindowKeyAction MapWindowKey(const SDL_Keysym& keysym, BiosKey& key);
