// The window front end is a module beside the program, loaded when a window opens:
// linked in, the window system's libraries (some fifty) would cost every run, headless
// and terminal ones too, their loading at start-up.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "frontend/window/window_frontend.h"
#include "frontend/window/window_module.h"

namespace {

// The program's own directory, where the module is built and installed.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof self)) return WindowModuleFile;
  const std::string program(self, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/') + 1) + WindowModuleFile;
}

}  // namespace

bool StartWindow(const PlatformOptions& options, std::string& error) {
  // Loaded once and never unloaded: the exit hook it installs lives in it.
  void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    error = dlerror();
    return false;
  }
  const auto start = reinterpret_cast<WindowModuleStart>(dlsym(module, WindowModuleEntry));
  if (!start) {
    error = dlerror();
    return false;
  }
  return start(options, error);
}
