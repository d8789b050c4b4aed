#pragma once
// The window front end, opened through the module that holds it.
#include <string>

#include "frontend/display_options.h"

// Opens the window and installs the console sink, the key waiter and the exit hook.
// False, with the reason in `error`, when no window can be opened: no display server
// answers, or the module is missing or cannot be used; nothing is installed then.
bool StartWindow(const PlatformOptions& options, std::string& error);
