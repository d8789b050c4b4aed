#pragma once
// The BIOS keyboard: a queue of keys, each an ASCII code and a scan code. An extended
// key has ASCII 0 and is read as two codes, 0 then its scan code. Front ends fill the
// queue; Ctrl-Break is a separate flag, raised by SIGINT or by a front end.
#include <cstdint>

struct BiosKey {
  uint8_t ascii;
  uint8_t scan;
};

void KeyboardPush(BiosKey key);
bool KeyboardPop(BiosKey& key);
bool KeyboardEmpty();

// The front end's way to wait: blocks until a key is queued or Ctrl-Break is raised.
// Without a waiter an empty queue yields Esc, as a keyboard that only gives Esc would.
void KeyboardSetWaiter(void (*wait_for_key)());
void KeyboardWait();

// Ctrl-Break: safe to raise from a signal handler and to read from any thread.
void BreakRaise();
bool BreakPending();
void BreakClear();
