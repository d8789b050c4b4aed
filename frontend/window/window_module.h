#pragma once
// The window module's file name and its one exported entry, which opens the window as
// StartWindow does. The module resolves everything else it uses in the program.
#include <string>

#include "frontend/display_options.h"

inline constexpr const char* WindowModuleFile = "window-frontend.so";
inline constexpr const char* WindowModuleEntry = "StartWindowModule";
using WindowModuleStart = bool (*)(const PlatformOptions& options, std::string& error);
