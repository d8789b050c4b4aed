// The window module loaded as the viewer loads it, with no display server: the table it
// exports, and what it does with a table of the program's that is whole, of another
// version, or missing a call.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/window/window_host.h"
#include "frontend/window/window_module.h"

namespace {

// This test exports nothing the module could use, and every name is resolved as it is
// loaded: it loads only if it needs nothing of the program but the table it is handed.
const WindowModule* LoadedModule() {
  void* handle = dlopen(XB_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(handle, nullptr) << dlerror();
  if (!handle) return nullptr;
  return static_cast<const WindowModule*>(dlsym(handle, WindowModuleEntry));
}

TEST(WindowModuleTest, ExportsItsTableOfThisVersion) {
  const WindowModule* module = LoadedModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->size, sizeof(WindowModule));
  EXPECT_EQ(module->version, WindowInterfaceVersion);
  EXPECT_NE(module->start, nullptr);
}

// The program's own table is whole: the module takes it and stops only where no
// display server is found. In a child that ends with _exit, as the window system's
// libraries keep blocks of their own to the end, which a leak check would count.
TEST(WindowModuleTest, TakesTheProgramsTableAndFindsNoDisplayServer) {
  const WindowModule* module = LoadedModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        char error[256] = "";
        const WindowStart started =
            module->start(&ProgramWindowHost(), "test", 0, error, sizeof error);
        std::fprintf(stderr, "start gave %d: %s\n", started, error);
        _exit(started == WindowNoDisplayServer ? 0 : 1);
      },
      testing::ExitedWithCode(0), "start gave 1: \n");
}

// Refused before anything is opened, with what is wrong.
TEST(WindowModuleTest, RefusesATableOfAnotherVersionOrWithACallMissing) {
  const WindowModule* module = LoadedModule();
  ASSERT_NE(module, nullptr);
  struct Case {
    const char* label;
    void (*change)(WindowHost& host);
    const char* reason;
  };
  const Case cases[] = {
      {"older", [](WindowHost& host) { host.version = WindowInterfaceVersion - 1; },
       "the program's table is of version "},
      {"shorter", [](WindowHost& host) { host.size = sizeof(WindowHost) - sizeof(void*); },
       "the program's table is of version "},
      {"without the frame", [](WindowHost& host) { host.render_frame = nullptr; },
       "the program's table has no render_frame"},
      {"without the wheel", [](WindowHost& host) { host.wheel_scrolls = nullptr; },
       "the program's table has no wheel_scrolls"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    WindowHost host = ProgramWindowHost();
    test.change(host);
    char error[256] = "";
    EXPECT_EQ(module->start(&host, "test", 0, error, sizeof error), WindowFailed);
    EXPECT_NE(std::string(error).find(test.reason), std::string::npos) << error;
  }
  char error[256] = "";
  EXPECT_EQ(module->start(nullptr, "test", 0, error, sizeof error), WindowFailed);
  EXPECT_STREQ(error, "the program handed over no table");
}

}  // namespace
