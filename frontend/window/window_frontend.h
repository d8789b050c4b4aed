#pragma once
// The front end in an SDL window: the adapter's frame scaled up, keys from the window.
#include <string>

#include "frontend/display_options.h"

// Opens the window and installs the console sink, the key waiter and the exit hook.
// False, with the reason in `error`, when no window can be opened; nothing is installed.
bool StartWindow(const PlatformOptions& options, std::string& error);
