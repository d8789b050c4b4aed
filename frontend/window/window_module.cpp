// The entry of the window module. Everything else in the module is hidden, so its own
// StartWindow is the one called here, not the program's loader of the same name.
#include "frontend/window/window_module.h"
#include "frontend/window/window_frontend.h"

extern "C" [[gnu::visibility("default")]] bool StartWindowModule(const PlatformOptions& options,
                                                                 std::string& error) {
  return StartWindow(options, error);
}
