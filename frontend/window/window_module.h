#pragma once
// The window module's interface with the program that loads it, in C types alone: one
// table of what the module needs from the program (WindowHost), handed to it when it
// starts, and the module's one exported name (WindowModule). Each table begins with its
// size and the version below, so that a module built from other sources is refused
// before anything of it is called, and a table with a hole in it is refused by the module.
#include <cstddef>
#include <cstdint>

// Raised with every change to either table or to what one of its calls does.
inline constexpr uint32_t WindowInterfaceVersion = 1;

struct WindowHost {
  uint32_t size;     // sizeof(WindowHost)
  uint32_t version;  // WindowInterfaceVersion
  // The adapter's frame drawn now: 0xRRGGBB pixels row after row, `width` x `height`,
  // kept by the program until the next call.
  const uint32_t* (*render_frame)(bool blink_visible, bool cursor_visible, int* width, int* height);
  // Console text onto the emulated screen; and the console's sink from now on, which
  // writes there and shows it.
  void (*put_screen_text)(const char* text, size_t length);
  void (*set_screen_sink)(void (*sink)(const char* text, size_t length));
  void (*set_key_waiter)(void (*wait_for_key)());
  void (*at_program_exit)(void (*hook)());
  void (*push_key)(uint8_t ascii, uint8_t scan);
  bool (*keyboard_empty)();
  void (*raise_break)();
  bool (*break_pending)();
  bool (*wheel_scrolls)();
};

enum WindowStart : int32_t {
  WindowOpened,
  WindowNoDisplayServer,  // only a driver that shows nothing could be had
  WindowFailed,           // the reason in `error`
};

struct WindowModule {
  uint32_t size;     // sizeof(WindowModule)
  uint32_t version;  // WindowInterfaceVersion
  // Opens the window, titled `title`, at `scale` (0: the largest whole scale that fits),
  // and installs the console sink, the key waiter and the exit hook through `host`,
  // which must outlive the run. Unless it opened, nothing is installed.
  WindowStart (*start)(const WindowHost* host, const char* title, int scale, char* error,
                       size_t error_size);
};

inline constexpr const char* WindowModuleFile = "window-frontend.so";
// The name of the module's `const WindowModule`, the only one it exports.
inline constexpr const char* WindowModuleEntry = "XbWindowModule";
