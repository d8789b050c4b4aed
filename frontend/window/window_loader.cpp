// The window front end is a module, loaded when a window opens: linked in, the window
// system's libraries (some fifty) would cost every run, headless and terminal ones too,
// their loading at start-up.
#include "frontend/window/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/command_line.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "frontend/window/module_file.h"
#include "frontend/window/window_host.h"
#include "frontend/window/window_module.h"
#include "frontend/window/x_server_probe.h"

namespace {

// How long a display server may take to answer before it counts as none.
constexpr int DisplayAnswerMs = 2000;

// The folder of the program's own file, links resolved; empty when the host does not
// say.
std::string ProgramFolder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof self)) return {};
  return std::filesystem::path(std::string(self, static_cast<size_t>(length)))
      .parent_path()
      .string();
}

// The module is looked for beside the program (where the build puts it) and then where
// it is installed, both found from the program's own file: never on a search path,
// which whoever starts the program could point elsewhere.
std::string FindModule(std::string& error) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = "the window module cannot be found: the program's own folder is unknown";
    return {};
  }
  const std::filesystem::path beside = std::filesystem::path(folder) / WindowModuleFile;
  const std::filesystem::path installed =
      (std::filesystem::path(folder) / XB_WINDOW_MODULE_FROM_BIN / WindowModuleFile)
          .lexically_normal();
  for (const std::filesystem::path& place : {beside, installed}) {
    std::error_code ignored;
    if (std::filesystem::exists(place, ignored)) return place.string();
  }
  error = "the window module cannot be used: there is none at " + beside.string() + " or at " +
          installed.string();
  return {};
}

// The module, checked before it is mapped and its table after; nullptr, with `error`
// saying why, when it cannot be used.
const WindowModule* LoadModule(std::string& error) {
  const std::string path = FindModule(error);
  if (path.empty()) return nullptr;
  const std::string cannot = "the window module " + path + " cannot be used: ";
  const std::string problem = ModuleFileProblem(path);
  if (!problem.empty()) {
    error = cannot + problem;
    return nullptr;
  }
  // Loaded once and never unloaded: the exit hook it installs lives in it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = cannot + dlerror();
    return nullptr;
  }
  const auto* module = static_cast<const WindowModule*>(dlsym(handle, WindowModuleEntry));
  if (!module) {
    error = cannot + "it is not a window module";
  } else if (module->size != sizeof(WindowModule) || module->version != WindowInterfaceVersion ||
             !module->start) {
    error = cannot + "it was built for another version of the program";
  } else {
    return module;
  }
  dlclose(handle);
  return nullptr;
}

// What the user can check: the display server names the environment gives.
std::string NoDisplayServerReason() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) named += std::string(" at ") + variable + "=" + value;
  }
  return "no display server could be reached" + (named.empty() ? " (DISPLAY is not set)" : named);
}

// "vistrel - ART.XB": the program and the base name of the file it was given, shown as
// on the console.
std::string WindowTitle() {
  std::string title = program_invocation_short_name;
  if (ParamCount() >= 1) title += " - " + std::filesystem::path(ParamStr(1)).filename().string();
  return ShownName(title);
}

}  // namespace

bool StartWindow(const PlatformOptions& options, std::string& error) {
  // The window system's own connection would wait for ever on a server that takes it
  // and never answers.
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    const bool silent = XServerSilent(display, DisplayAnswerMs);
    // A Ctrl-Break while it waited ends the run, as one anywhere else does.
    CheckBreak();
    if (silent) {
      error = NoDisplayServerReason();
      return false;
    }
  }
  const WindowModule* module = LoadModule(error);
  if (!module) return false;
  char reason[512] = "";
  const WindowStart started = module->start(&ProgramWindowHost(), WindowTitle().c_str(),
                                            options.scale, reason, sizeof reason);
  if (started == WindowNoDisplayServer) error = NoDisplayServerReason();
  if (started == WindowFailed) error = reason;
  return started == WindowOpened;
}
