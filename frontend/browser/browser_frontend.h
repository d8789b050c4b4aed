#pragma once
// The front end of the web page: frames handed to the page as RGBA for its canvas, keys
// from the page's DOM events into the BIOS queue, and key waits that give the browser
// back its thread until a key comes.
#include "frontend/display_options.h"

void StartBrowser(const PlatformOptions& options);
