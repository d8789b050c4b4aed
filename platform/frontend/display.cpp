#include "platform/frontend/display.h"

#include "common/console.h"
#include "platform/frontend/headless.h"
#include "platform/screen_console.h"

void StartDisplay(const PlatformOptions& options) {
  ConsoleSetScreenSink(ScreenPutByte);
  // The window and terminal front ends are not built yet: every kind runs headless.
  StartHeadless(options);
}
