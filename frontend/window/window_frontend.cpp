#include "frontend/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/keys.h"
#include "frontend/pc_keys.h"
#include "frontend/window/window_keys.h"

namespace {

// Console text is drawn at most this often, so a long check pass is not slowed down.
constexpr uint64_t PresentIntervalMs = 16;
// The adapter's vertical refresh, and the frames per cursor phase; text blinks at half
// that rate.
constexpr uint64_t RefreshHz = 70;
constexpr uint64_t FramesPerCursorPhase = 8;
// The smallest screen the adapter shows (320x200), so a whole frame always fits.
constexpr int MinimumWidth = 320;
constexpr int MinimumHeight = 200;
// How long a new window waits for the window manager to tell its decorations.
constexpr int BorderTries = 5;
constexpr uint32_t BorderWaitMs = 10;

// The adapter's frame as the program last drew it.
struct ShownFrame {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

struct WindowState {
  const WindowHost* host = nullptr;  // all the module knows of the program
  SDL_Window* window = nullptr;      // null once closed
  bool closed = false;
  int requested_scale = 0;  // --scale, or 0 for the largest that fits
  ShownFrame frame;
  int sized_width = 0;  // the frame size the window was last sized for
  int sized_height = 0;
  int asked_width = 0;  // the window size last set here
  int asked_height = 0;
  // Once the user resizes or maximises the window, its size is theirs: mode changes
  // only rescale the frame inside it. Fullscreen keeps the size to come back to.
  bool user_sized = false;
  bool fullscreen = false;
  bool shown = false;  // shown with the first frame the program draws
  uint64_t last_present_ms = 0;
  uint64_t presented_phase = 0;
  bool needs_present = false;  // exposed or resized since the last present
};

WindowState& Window() {
  static WindowState state;
  return state;
}

uint64_t CursorPhase(uint64_t ms) { return ms * RefreshHz / 1000 / FramesPerCursorPhase; }

uint32_t MsToNextPhase(uint64_t ms) {
  const uint64_t next = (CursorPhase(ms) + 1) * FramesPerCursorPhase * 1000 / RefreshHz;
  return static_cast<uint32_t>(next > ms ? next - ms : 1) + 1;
}

// The largest whole scale at which the frame fits in `width` x `height`, at least 1.
int FitScale(const ShownFrame& frame, int width, int height) {
  return std::max(1, std::min(width / frame.width, height / frame.height));
}

// The screen area windows may take (without panels), less the window's decorations.
struct Area {
  SDL_Rect usable;
  int top, left, bottom, right;  // decorations
};

Area ScreenArea(SDL_Window* window) {
  Area area{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetDisplayUsableBounds(display, &area.usable) != 0) {
    SDL_GetDisplayBounds(display, &area.usable);
  }
  if (SDL_GetWindowBordersSize(window, &area.top, &area.left, &area.bottom, &area.right) != 0) {
    area = Area{area.usable, 0, 0, 0, 0};
  }
  return area;
}

// Sizes the window for the frame at the requested scale, or the largest that fits,
// never beyond the usable screen; its centre stays where it was, moved only as far as
// it takes to keep the window on the screen. `centre` puts it in the screen's middle.
void SizeWindowForFrame(WindowState& w, bool centre) {
  const Area area = ScreenArea(w.window);
  const int room_width = area.usable.w - area.left - area.right;
  const int room_height = area.usable.h - area.top - area.bottom;
  int scale = FitScale(w.frame, room_width, room_height);
  if (w.requested_scale > 0) scale = std::min(scale, w.requested_scale);
  const int width = w.frame.width * scale;
  const int height = w.frame.height * scale;
  int x = 0, y = 0, old_width = 0, old_height = 0;
  SDL_GetWindowPosition(w.window, &x, &y);
  SDL_GetWindowSize(w.window, &old_width, &old_height);
  if (centre) {
    x = area.usable.x + area.left + (room_width - width) / 2;
    y = area.usable.y + area.top + (room_height - height) / 2;
  } else {
    x += (old_width - width) / 2;
    y += (old_height - height) / 2;
    x = std::clamp(
        x, area.usable.x + area.left,
        std::max(area.usable.x + area.left, area.usable.x + area.usable.w - area.right - width));
    y = std::clamp(
        y, area.usable.y + area.top,
        std::max(area.usable.y + area.top, area.usable.y + area.usable.h - area.bottom - height));
  }
  w.asked_width = width;
  w.asked_height = height;
  SDL_SetWindowSize(w.window, width, height);
  SDL_SetWindowPosition(w.window, x, y);
}

// Shown before it is sized, so that the decorations the window manager adds (known a
// moment after the window appears, if there is a window manager) count when it is
// sized and centred.
void ShowWindow(WindowState& w) {
  SDL_ShowWindow(w.window);
  w.shown = true;
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int tries = 0; tries < BorderTries; ++tries) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0 &&
        top + left + bottom + right > 0) {
      break;
    }
    SDL_Delay(BorderWaitMs);
  }
  SizeWindowForFrame(w, true);
}

void DrawFrame(WindowState& w, bool blink_visible, bool cursor_visible) {
  w.frame.pixels =
      w.host->render_frame(blink_visible, cursor_visible, &w.frame.width, &w.frame.height);
}

void Present(WindowState& w) {
  if (!w.window) return;
  const uint64_t now = SDL_GetTicks64();
  const uint64_t phase = CursorPhase(now);
  DrawFrame(w, phase % 4 < 2, phase % 2 == 0);
  w.last_present_ms = now;
  w.presented_phase = phase;
  w.needs_present = false;
  if (w.frame.width <= 0 || w.frame.height <= 0) return;
  if (!w.shown) {
    ShowWindow(w);
  } else if (w.frame.width != w.sized_width || w.frame.height != w.sized_height) {
    if (!w.user_sized && !w.fullscreen) SizeWindowForFrame(w, false);
  }
  w.sized_width = w.frame.width;
  w.sized_height = w.frame.height;
  SDL_Surface* target = SDL_GetWindowSurface(w.window);
  // A blit only reads its source.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(w.frame.pixels), w.frame.width, w.frame.height, 32, w.frame.width * 4,
      SDL_PIXELFORMAT_RGB888);
  if (!target || !source) {
    SDL_FreeSurface(source);
    return;
  }
  // Whole pixels only, centred on black: the picture is never blurred or stretched.
  const int scale = FitScale(w.frame, target->w, target->h);
  SDL_Rect dest{(target->w - w.frame.width * scale) / 2, (target->h - w.frame.height * scale) / 2,
                w.frame.width * scale, w.frame.height * scale};
  if (dest.x > 0 || dest.y > 0) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_BlitScaled(source, nullptr, target, &dest);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(w.window);
}

void ToggleFullscreen(WindowState& w) {
  w.fullscreen = !w.fullscreen;
  SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  w.needs_present = true;
}

void PushKey(WindowState& w, BiosKey key) { w.host->push_key(key.ascii, key.scan); }

void CloseWindow(WindowState& w) {
  if (!w.window) return;
  SDL_DestroyWindow(w.window);
  w.window = nullptr;
  w.closed = true;
}

void HandleEvent(WindowState& w, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: CloseWindow(w); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        CloseWindow(w);
        break;
      }
      if (event.window.event == SDL_WINDOWEVENT_MAXIMIZED) w.user_sized = true;
      if (event.window.event == SDL_WINDOWEVENT_RESIZED && !w.fullscreen &&
          (event.window.data1 != w.asked_width || event.window.data2 != w.asked_height)) {
        w.user_sized = true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        w.needs_present = true;
      }
      break;
    case SDL_KEYDOWN: {
      BiosKey key{};
      const WindowKeyAction action = MapWindowKey(event.key.keysym, key);
      if (action == WindowKeyAction::Break) w.host->raise_break();
      if (action == WindowKeyAction::Key) PushKey(w, key);
      if (action == WindowKeyAction::Fullscreen && !event.key.repeat) ToggleFullscreen(w);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!w.host->wheel_scrolls()) break;
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      const BiosKey key = ExtendedKey(notches > 0 ? ScanUp : ScanDown);
      for (int i = 0; i < WheelLines * std::abs(notches); ++i) PushKey(w, key);
      break;
    }
    default: break;
  }
}

void PumpEvents(WindowState& w) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(w, event);
}

// Console text goes to the emulated screen; the window catches up now and then.
void WindowPutText(const char* text, size_t length) {
  WindowState& w = Window();
  w.host->put_screen_text(text, length);
  if (!w.window || SDL_GetTicks64() - w.last_present_ms < PresentIntervalMs) return;
  PumpEvents(w);
  Present(w);
}

// A closed window acts as a keyboard that only gives Esc, so the program winds down.
void WaitForKey() {
  WindowState& w = Window();
  Present(w);
  while (!w.closed && w.host->keyboard_empty() && !w.host->break_pending()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(MsToNextPhase(SDL_GetTicks64())))) {
      HandleEvent(w, event);
      PumpEvents(w);
    }
    if (w.needs_present || CursorPhase(SDL_GetTicks64()) != w.presented_phase) Present(w);
  }
  if (w.closed && w.host->keyboard_empty()) PushKey(w, EscKey);
}

void ShutDownWindow() {
  CloseWindow(Window());
  SDL_Quit();
}

}  // namespace

WindowStart OpenWindow(const WindowHost& host, const char* title, int scale, std::string& error) {
  // The platform's own SIGINT handler raises Ctrl-Break; SDL must not replace it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return WindowFailed;
  }
  // Without a display server SDL settles for a driver that shows nothing; a window
  // there would wait for keys nobody can type.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    SDL_Quit();
    return WindowNoDisplayServer;
  }
  WindowState& w = Window();
  w.host = &host;
  w.requested_scale = scale;
  DrawFrame(w, true, true);
  w.window = SDL_CreateWindow(
      title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w.frame.width, MinimumWidth),
      std::max(w.frame.height, MinimumHeight), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!w.window) {
    error = SDL_GetError();
    SDL_Quit();
    return WindowFailed;
  }
  SDL_SetWindowMinimumSize(w.window, MinimumWidth, MinimumHeight);
  // The first surface may make the window system create the window anew; done while
  // hidden, that cannot undo where the window is later put.
  SDL_GetWindowSurface(w.window);
  w.closed = false;
  SDL_StopTextInput();
  host.set_screen_sink(WindowPutText);
  host.set_key_waiter(WaitForKey);
  host.at_program_exit(ShutDownWindow);
  return WindowOpened;
}
