// The starter of the web build: whatever the options, the page is the display.
#include "common/console.h"
#include "common/screen_console.h"
#include "frontend/browser/browser_frontend.h"
#include "frontend/display.h"

void StartDisplay(const PlatformOptions& options) {
  ConsoleSetScreenSink(ScreenPutText);
  StartBrowser(options);
}
