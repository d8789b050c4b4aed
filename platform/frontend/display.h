#pragma once
// Starts the front end that the options ask for (window, terminal or headless): installs
// the console's screen sink, the keyboard waiter, snapshots and the exit hooks.
#include "common/command_line.h"

void StartDisplay(const PlatformOptions& options);
