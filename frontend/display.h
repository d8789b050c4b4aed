#pragma once
// Starts the front end that the options ask for (window, terminal or headless): installs
// the console's screen sink, the keyboard waiter, snapshots and the exit hooks.
#include "frontend/display_options.h"

void StartDisplay(const PlatformOptions& options);
