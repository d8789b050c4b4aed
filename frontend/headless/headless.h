#pragma once
// The front end without a screen: keys from a list, frames written as PNG snapshots.
#include "frontend/display_options.h"

void StartHeadless(const PlatformOptions& options);
