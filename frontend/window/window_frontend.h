#pragma once
// The front end in an SDL window: the adapter's frame scaled up, keys from the window.
// It is built into the window module, and reaches the program only through the table
// it is handed.
#include <string>

#include "frontend/window/window_module.h"

// Opens the window and installs the console sink, the key waiter and the exit hook
// through `host`; unless it opened, nothing is installed, and for WindowFailed `error`
// says why.
WindowStart OpenWindow(const WindowHost& host, const char* title, int scale, std::string& error);
