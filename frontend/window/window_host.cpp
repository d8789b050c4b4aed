/*
 * Fills the window module's call table with the program's own functions, directly where the
 * signatures agree and through small adapters where they differ. The adapters pass text as pointer
 * and length and keys as two bytes. The rendered frame and the module's sink live in one static
 * state, since plain function pointers carry no context.
 */
#include "frontend/window/window_host.h"

#include <string_view>

#include "common/console.h"
#include "common/keys.h"
#include "common/runtime.h"
#include "common/screen_console.h"
#include "pc/render/render.h"
#include "platform/keyboard.h"

namespace {

struct HostState {
  Frame frame;                                         // the frame the module last asked for
  void (*module_sink)(const char*, size_t) = nullptr;  // the console's sink in the module
};

HostState& Host() {
  static HostState state;
  return state;
}

const uint32_t* RenderForModule(bool blink_visible, bool cursor_visible, int* width, int* height) {
  Frame& frame = Host().frame;
  RenderFrame(Vga(), blink_visible, cursor_visible, frame);
  *width = frame.width;
  *height = frame.height;
  // The pixels stay owned by the host; the next call draws into the same frame, so the pointer
  // must not be kept past it.
  return frame.pixels.data();
}

void PutScreenText(const char* text, size_t length) { ScreenPutText({text, length}); }

void ToModuleSink(std::string_view text) { Host().module_sink(text.data(), text.size()); }

void SetScreenSink(void (*sink)(const char*, size_t)) {
  // Stored before the console learns of ToModuleSink, which calls it without a null test.
  Host().module_sink = sink;
  ConsoleSetScreenSink(ToModuleSink);
}

void PushKey(uint8_t ascii, uint8_t scan) { KeyboardPush(BiosKey{ascii, scan}); }

}  // namespace

const WindowHost& ProgramWindowHost() {
  // Static, because the module keeps a pointer to the table after it has started.
  static const WindowHost host{.size = sizeof(WindowHost),
                               .version = WindowInterfaceVersion,
                               .render_frame = RenderForModule,
                               .put_screen_text = PutScreenText,
                               .set_screen_sink = SetScreenSink,
                               .set_key_waiter = KeyboardSetWaiter,
                               .at_program_exit = AtProgramExit,
                               .push_key = PushKey,
                               .keyboard_empty = KeyboardEmpty,
                               .raise_break = BreakRaise,
                               .break_pending = BreakPending,
                               .wheel_scrolls = WheelScrolls};
  return host;
}
