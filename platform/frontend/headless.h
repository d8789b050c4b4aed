#pragma once
// The front end without a screen: keys from a list, frames written as PNG snapshots.
#include "common/command_line.h"

void StartHeadless(const PlatformOptions& options);
