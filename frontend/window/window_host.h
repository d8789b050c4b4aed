#pragma once
// The table of what the window module needs from the program, filled with the
// program's own calls.
#include "frontend/window/window_module.h"

// Complete and of this version, for the whole run.
const WindowHost& ProgramWindowHost();
