/*
 * Turns queued key presses into the single bytes ReadKey returns. A key whose ASCII code is 0
 * spans two calls, its scan code held in `keys` between them.
 */
#include "common/keys.h"

#include "common/console.h"
#include "common/runtime.h"
#include "platform/keyboard.h"

namespace {

// An extended key is handed out in two reads; the second gives this scan code.
struct KeysState {
  bool scan_pending = false;
  uint8_t pending_scan = 0;
  bool wheel_scrolls = false;
};

KeysState keys;

}  // namespace

uint8_t ReadKey() {
  CheckBreak();
  if (keys.scan_pending) {
    keys.scan_pending = false;
    return keys.pending_scan;
  }
  // Text still in the buffer, such as a prompt, has to appear before the wait.
  ConsoleFlush();
  BiosKey key{};
  while (!KeyboardPop(key)) {
    KeyboardWait();
    CheckBreak();
  }
  if (key.ascii == 0) {
    keys.scan_pending = true;
    keys.pending_scan = key.scan;
  }
  return key.ascii;
}

uint8_t UpCase(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

void SetWheelScrolls(bool scrolls) { keys.wheel_scrolls = scrolls; }

bool WheelScrolls() { return keys.wheel_scrolls; }
