#include "frontend/browser/browser_frontend.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/keys.h"
#include "common/runtime.h"
#include "frontend/browser/browser_keys.h"
#include "frontend/pc_keys.h"
#include "pc/render/render.h"
#include "platform/keyboard.h"

namespace {

// The adapter's vertical refresh, and the frames per cursor phase; text blinks at half
// that rate.
constexpr uint64_t RefreshHz = 70;
constexpr uint64_t FramesPerCursorPhase = 8;
// Room for every DOM key value the viewer has a key for, with its NUL; the page cuts
// longer ones to fit.
constexpr int KeyTextSize = 32;

struct BrowserState {
  Frame frame;
  std::vector<uint8_t> rgba;
  uint64_t presented_phase = 0;
  // Frames as the snapshots draw them (blink shown, cursor hidden), for comparisons.
  bool still = false;
  // A key press's DOM `key` and `code`, each NUL-terminated, as the page wrote them:
  // strings cannot go through the module's call helper while the program sleeps.
  char key_text[2][KeyTextSize] = {};
};

BrowserState& Browser() {
  static BrowserState state;
  return state;
}

uint64_t CursorPhase(double ms) {
  return static_cast<uint64_t>(ms) * RefreshHz / 1000 / FramesPerCursorPhase;
}

int MsToNextPhase(double ms) {
  const uint64_t next = (CursorPhase(ms) + 1) * FramesPerCursorPhase * 1000 / RefreshHz;
  return static_cast<int>(static_cast<double>(next) - ms) + 1;
}

// The page's side, in the module's JavaScript.
EM_JS(void, ShowFrame, (const uint8_t* rgba, int width, int height), {
  if (Module.showFrame)
    Module.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(int, StillFrames, (), { return Module.stillFrames ? 1 : 0; });
EM_JS(void, NoteWaiting, (), {
  if (Module.onWait) Module.onWait();
});
// Gives the thread back until the page calls Module.wakeViewer (a key, a break) or, if
// `ms` is not negative, until that many milliseconds pass. The program may end before
// its next wait: its exit unwinds through the page's call, which is no error there.
EM_JS(void, SleepUntilWoken, (int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer = ms >= 0 ? setTimeout(
                              function() { Module.wakeViewer(); }, ms)
                        : 0;
    Module.wakeViewer = function() {
      clearTimeout(timer);
      Module.wakeViewer = null;
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };
  });
});
void Present(BrowserState& b) {
  const double now = emscripten_get_now();
  const uint64_t phase = CursorPhase(now);
  if (b.still) {
    RenderFrame(Vga(), true, false, b.frame);
  } else {
    RenderFrame(Vga(), phase % 4 < 2, phase % 2 == 0, b.frame);
  }
  b.presented_phase = phase;
  if (b.frame.width <= 0 || b.frame.height <= 0) return;
  b.rgba.resize(b.frame.pixels.size() * 4);
  uint8_t* out = b.rgba.data();
  for (const uint32_t pixel : b.frame.pixels) {
    *out++ = static_cast<uint8_t>(pixel >> 16);
    *out++ = static_cast<uint8_t>(pixel >> 8);
    *out++ = static_cast<uint8_t>(pixel);
    *out++ = 255;
  }
  ShowFrame(b.rgba.data(), b.frame.width, b.frame.height);
}

void WaitForKey() {
  BrowserState& b = Browser();
  Present(b);
  NoteWaiting();
  while (KeyboardEmpty() && !BreakPending()) {
    SleepUntilWoken(b.still ? -1 : MsToNextPhase(emscripten_get_now()));
    if (!b.still && CursorPhase(emscripten_get_now()) != b.presented_phase) Present(b);
  }
}

// The last screen stays on the page: a message the program ended with is read there.
void ShowLastFrame() { Present(Browser()); }

}  // namespace

// Where the page writes a key press's DOM `key` and `code` before BrowserKeyDown.
extern "C" EMSCRIPTEN_KEEPALIVE char* BrowserKeyText() { return Browser().key_text[0]; }

// The result tells the page which keys are the viewer's (their default actions
// stopped) and when to go fullscreen.
extern "C" EMSCRIPTEN_KEEPALIVE int BrowserKeyDown(int shift, int control, int alt) {
  BiosKey bios{};
  const BrowserState& b = Browser();
  const BrowserKeyAction action = MapBrowserKey(
      b.key_text[0], b.key_text[1], BrowserModifiers{shift != 0, control != 0, alt != 0}, bios);
  if (action == BrowserKeyAction::Break) BreakRaise();
  if (action == BrowserKeyAction::Key) KeyboardPush(bios);
  return static_cast<int>(action);
}

// Wheel notches, away from the user positive; false where the screen does not scroll.
extern "C" EMSCRIPTEN_KEEPALIVE int BrowserWheel(int notches) {
  if (!WheelScrolls()) return 0;
  const BiosKey key = ExtendedKey(notches > 0 ? ScanUp : ScanDown);
  for (int i = 0; i < WheelLines * std::abs(notches); ++i) KeyboardPush(key);
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void BrowserBreak() { BreakRaise(); }

void StartBrowser(const PlatformOptions&) {
  BrowserState& b = Browser();
  b.still = StillFrames() != 0;
  KeyboardSetWaiter(WaitForKey);
  AtProgramExit(ShowLastFrame);
}
