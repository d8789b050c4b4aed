#include "platform/keyboard.h"

#include <atomic>
#include <deque>

namespace {

struct KeyboardState {
  std::deque<BiosKey> queue;
  void (*waiter)() = nullptr;
};

KeyboardState& Keyboard() {
  static KeyboardState state;
  return state;
}

// Kept outside the state struct: a signal handler may only touch a lock-free atomic,
// and worker threads read it too.
std::atomic<int> break_flag{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void KeyboardPush(BiosKey key) { Keyboard().queue.push_back(key); }

bool KeyboardPop(BiosKey& key) {
  auto& queue = Keyboard().queue;
  if (queue.empty()) return false;
  key = queue.front();
  queue.pop_front();
  return true;
}

bool KeyboardEmpty() { return Keyboard().queue.empty(); }

void KeyboardSetWaiter(void (*wait_for_key)()) { Keyboard().waiter = wait_for_key; }

void KeyboardWait() {
  if (Keyboard().waiter) {
    Keyboard().waiter();
    return;
  }
  // No front end to ask: behave like a keyboard whose only key is Esc, so every
  // wait ends and a run without input still finishes.
  KeyboardPush(BiosKey{27, 1});
}

void BreakRaise() { break_flag = 1; }
bool BreakPending() { return break_flag != 0; }
void BreakClear() { break_flag = 0; }
