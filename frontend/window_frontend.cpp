#include "frontend/window_frontend.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/console.h"
#include "common/runtime.h"
#include "frontend/pc_keys.h"
#include "frontend/window_keys.h"
#include "platform/keyboard.h"
#include "pc/render/render.h"
#include "common/screen_console.h"

namespace {

// Console text is drawn at most this often, so a long check pass is not slowed down.
constexpr uint64_t kPresentIntervalMs = 16;
// The adapter's vertical refresh, and the frames per cursor phase; text blinks at half
// that rate.
constexpr uint64_t kRefreshHz = 70;
constexpr uint64_t kFramesPerCursorPhase = 8;

struct WindowState {
  SDL_Window* window = nullptr;  // null once closed
  bool closed = false;
  int scale = 2;
  Frame frame;
  int sized_width = 0;  // the frame size the window was last sized for
  int sized_height = 0;
  uint64_t last_present_ms = 0;
  uint64_t presented_phase = 0;
  bool needs_present = false;  // exposed or resized since the last present
};

WindowState& Window() {
  static WindowState state;
  return state;
}

uint64_t CursorPhase(uint64_t ms) { return ms * kRefreshHz / 1000 / kFramesPerCursorPhase; }

uint32_t MsToNextPhase(uint64_t ms) {
  const uint64_t next = (CursorPhase(ms) + 1) * kFramesPerCursorPhase * 1000 / kRefreshHz;
  return static_cast<uint32_t>(next > ms ? next - ms : 1) + 1;
}

void Present(WindowState& w) {
  if (!w.window) return;
  const uint64_t now = SDL_GetTicks64();
  const uint64_t phase = CursorPhase(now);
  RenderFrame(Vga(), phase % 4 < 2, phase % 2 == 0, w.frame);
  w.last_present_ms = now;
  w.presented_phase = phase;
  w.needs_present = false;
  if (w.frame.width <= 0 || w.frame.height <= 0) return;
  if (w.frame.width != w.sized_width || w.frame.height != w.sized_height) {
    SDL_SetWindowSize(w.window, w.frame.width * w.scale, w.frame.height * w.scale);
    w.sized_width = w.frame.width;
    w.sized_height = w.frame.height;
  }
  SDL_Surface* target = SDL_GetWindowSurface(w.window);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      w.frame.pixels.data(), w.frame.width, w.frame.height, 32, w.frame.width * 4,
      SDL_PIXELFORMAT_RGB888);
  if (!target || !source) {
    SDL_FreeSurface(source);
    return;
  }
  SDL_Rect dest{0, 0, w.frame.width * w.scale, w.frame.height * w.scale};
  SDL_BlitScaled(source, nullptr, target, &dest);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(w.window);
}

void CloseWindow(WindowState& w) {
  if (!w.window) return;
  SDL_DestroyWindow(w.window);
  w.window = nullptr;
  w.closed = true;
}

void HandleEvent(WindowState& w, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      CloseWindow(w);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        CloseWindow(w);
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        w.needs_present = true;
      }
      break;
    case SDL_KEYDOWN: {
      BiosKey key{};
      const WindowKeyAction action = MapWindowKey(event.key.keysym, key);
      if (action == WindowKeyAction::Break) BreakRaise();
      if (action == WindowKeyAction::Key) KeyboardPush(key);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!WheelScrolls()) break;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      const BiosKey key = ExtendedKey(notches > 0 ? ScanUp : ScanDown);
      for (int i = 0; i < WheelLines * std::abs(notches); ++i) KeyboardPush(key);
      break;
    }
    default:
      break;
  }
}

void PumpEvents(WindowState& w) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(w, event);
}

// Console bytes go to the emulated screen; the window catches up now and then.
void WindowPutByte(uint8_t c) {
  ScreenPutByte(c);
  WindowState& w = Window();
  if (!w.window || SDL_GetTicks64() - w.last_present_ms < kPresentIntervalMs) return;
  PumpEvents(w);
  Present(w);
}

// A closed window acts as a keyboard that only gives Esc, so the program winds down.
void WaitForKey() {
  WindowState& w = Window();
  Present(w);
  while (!w.closed && KeyboardEmpty() && !BreakPending()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(MsToNextPhase(SDL_GetTicks64())))) {
      HandleEvent(w, event);
      PumpEvents(w);
    }
    if (w.needs_present || CursorPhase(SDL_GetTicks64()) != w.presented_phase) Present(w);
  }
  if (w.closed && KeyboardEmpty()) KeyboardPush(EscKey);
}

// What the user can check: the display server names the environment gives.
std::string NoDisplayServerReason() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = SDL_getenv(variable);
    if (value && *value) named += std::string(" at ") + variable + "=" + value;
  }
  return "no display server could be reached" + (named.empty() ? " (DISPLAY is not set)" : named);
}

void ShutDownWindow() {
  CloseWindow(Window());
  SDL_Quit();
}

}  // namespace

bool StartWindow(const PlatformOptions& options, std::string& error) {
  // The platform's own SIGINT handler raises Ctrl-Break; SDL must not replace it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Without a display server SDL settles for a driver that shows nothing; a window
  // there would wait for keys nobody can type.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    error = NoDisplayServerReason();
    SDL_Quit();
    return false;
  }
  WindowState& w = Window();
  w.scale = options.scale;
  RenderFrame(Vga(), true, true, w.frame);
  w.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, w.frame.width * w.scale,
                              w.frame.height * w.scale, SDL_WINDOW_SHOWN);
  if (!w.window) {
    error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  w.sized_width = w.frame.width;
  w.sized_height = w.frame.height;
  w.closed = false;
  SDL_StopTextInput();
  ConsoleSetScreenSink(WindowPutByte);
  KeyboardSetWaiter(WaitForKey);
  AtProgramExit(ShutDownWindow);
  Present(w);
  return true;
}
