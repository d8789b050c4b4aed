#pragma once
// SDL key presses as BIOS keys.
#include <SDL.h>

#include "platform/keyboard.h"

enum class WindowKeyAction { Ignore, Key, Break, Fullscreen };

// Ctrl+C and Ctrl+Break give Break; Alt+Enter and F11 toggle fullscreen, for the window
// alone; keys without a BIOS code give Ignore.
WindowKeyAction MapWindowKey(const SDL_Keysym& keysym, BiosKey& key);
