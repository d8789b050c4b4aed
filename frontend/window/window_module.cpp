// The window module's one exported name. The table the program hands over is checked
// whole before the window opens: a call missing from it would show only when made.
#include <cstdio>
#include <string>
#include <utility>

#include "frontend/window/window_frontend.h"
#include "frontend/window/window_module.h"

namespace {

// Empty when `host` is a whole table of this version, else what is wrong with it.
std::string HostProblem(const WindowHost* host) {
  if (!host) return "the program handed over no table";
  if (host->size != sizeof(WindowHost) || host->version != WindowInterfaceVersion) {
    return "the program's table is of version " + std::to_string(host->version) + " (" +
           std::to_string(host->size) + " bytes), the module's of version " +
           std::to_string(WindowInterfaceVersion) + " (" + std::to_string(sizeof(WindowHost)) +
           " bytes)";
  }
  const std::pair<bool, const char*> calls[] = {
      {host->render_frame != nullptr, "render_frame"},
      {host->put_screen_text != nullptr, "put_screen_text"},
      {host->set_screen_sink != nullptr, "set_screen_sink"},
      {host->set_key_waiter != nullptr, "set_key_waiter"},
      {host->at_program_exit != nullptr, "at_program_exit"},
      {host->push_key != nullptr, "push_key"},
      {host->keyboard_empty != nullptr, "keyboard_empty"},
      {host->raise_break != nullptr, "raise_break"},
      {host->break_pending != nullptr, "break_pending"},
      {host->wheel_scrolls != nullptr, "wheel_scrolls"},
  };
  for (const auto& [present, name] : calls) {
    if (!present) return std::string("the program's table has no ") + name;
  }
  return {};
}

WindowStart Start(const WindowHost* host, const char* title, int scale, char* error,
                  size_t error_size) {
  std::string reason = HostProblem(host);
  const WindowStart started =
      reason.empty() ? OpenWindow(*host, title, scale, reason) : WindowFailed;
  if (error_size > 0) std::snprintf(error, error_size, "%s", reason.c_str());
  return started;
}

}  // namespace

extern "C" [[gnu::visibility("default")]] const WindowModule XbWindowModule{
    sizeof(WindowModule), WindowInterfaceVersion, Start};
