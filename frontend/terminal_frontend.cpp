#include "frontend/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "common/console.h"
#include "common/runtime.h"
#include "frontend/pc_keys.h"
#include "frontend/terminal_input.h"
#include "frontend/terminal_screen.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "common/screen_console.h"

namespace {

// Console text is drawn at most this often, so a long check pass is not slowed down.
constexpr int64_t kPresentIntervalMs = 16;
// How long the bytes after an Esc may take to count as one escape sequence.
constexpr int kEscapeWaitMs = 50;
// Waits wake up this often anyway, so a resize signal that just missed one is seen.
constexpr int kIdleWakeMs = 500;

struct TerminalState {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
  TerminalScratch scratch;
  TerminalPicture shown;
  TerminalPicture wanted;
  bool drawn = false;     // `shown` is on the terminal
  bool input_ended = false;
  std::string out;
  int64_t last_present_ms = 0;
};

TerminalState& Terminal() {
  static TerminalState state;
  return state;
}

// What signal handlers touch lives outside the state struct, set up before they are
// installed: the saved terminal mode and the bytes that undo the drawing.
struct RestoreData {
  termios saved_mode;
  char sequence[64];
  volatile std::sig_atomic_t length;
  volatile std::sig_atomic_t raw;  // 1 while the terminal is in raw mode
};
RestoreData restore_data;
volatile std::sig_atomic_t resized = 0;

void WriteAll(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal went away; nothing left to show it on
    data += n;
    length -= static_cast<size_t>(n);
  }
}

// Safe in a signal handler: write and tcsetattr only.
void RestoreTerminal() {
  if (!restore_data.raw) return;
  restore_data.raw = 0;
  WriteAll(restore_data.sequence, static_cast<size_t>(restore_data.length));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_data.saved_mode);
}

// Plain colours and a visible cursor, on the line under the last drawn row so the screen
// stays readable above whatever comes next.
void PrepareRestoreSequence(int rows_drawn) {
  char text[sizeof restore_data.sequence];
  const int n = rows_drawn > 0
                    ? std::snprintf(text, sizeof text, "\x1b[0m\x1b[?25h\x1b[%d;1H\r\n", rows_drawn)
                    : std::snprintf(text, sizeof text, "\x1b[0m\x1b[?25h");
  restore_data.length = 0;
  for (int i = 0; i < n; ++i) restore_data.sequence[i] = text[i];
  restore_data.length = n;
}

// Safe in a signal handler.
void MarkResized() { resized = 1; }

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

void TerminalSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  } else {
    columns = 80;
    rows = 25;
  }
}

void Present(TerminalState& t) {
  if (!restore_data.raw) return;
  int columns = 0;
  int rows = 0;
  TerminalSize(columns, rows);
  const bool full = !t.drawn || resized;
  resized = 0;
  ComposeTerminalPicture(Vga(), columns, rows, t.scratch, t.wanted);
  t.out.clear();
  AppendTerminalUpdate(t.shown, t.wanted, full, t.out);
  WriteAll(t.out.data(), t.out.size());
  if (!t.drawn || t.wanted.rows != t.shown.rows) PrepareRestoreSequence(t.wanted.rows);
  std::swap(t.shown, t.wanted);
  t.drawn = true;
  t.last_present_ms = NowMs();
}

void HandOverKeys(TerminalState& t) {
  for (const ScriptedKey& key : t.keys) {
    if (key.ctrl_break) {
      BreakRaise();
    } else {
      KeyboardPush(key.key);
    }
  }
  t.keys.clear();
}

// Reads what standard input holds now, waiting at most `timeout_ms` (-1: no limit).
void ReadInput(TerminalState& t, int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&fd, 1, timeout_ms);
  if (ready < 0) return;  // a signal: the caller looks at what it changed
  if (ready == 0) {
    if (!t.input.pending.empty()) FlushTerminalInput(t.input, t.keys);
    HandOverKeys(t);
    return;
  }
  char bytes[256];
  const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    t.input_ended = true;
    return;
  }
  if (n > 0) FeedTerminalInput(t.input, std::string_view(bytes, static_cast<size_t>(n)), t.keys);
  HandOverKeys(t);
}

// Console bytes go to the emulated screen; the terminal catches up now and then, and
// keys typed meanwhile (Ctrl-C above all) are taken in.
void TerminalPutByte(uint8_t c) {
  ScreenPutByte(c);
  TerminalState& t = Terminal();
  if (NowMs() - t.last_present_ms < kPresentIntervalMs) return;
  ReadInput(t, 0);
  Present(t);
}

// Input that has ended (the terminal hung up) acts as a keyboard that only gives Esc.
void WaitForKey() {
  TerminalState& t = Terminal();
  Present(t);
  while (KeyboardEmpty() && !BreakPending() && !t.input_ended) {
    ReadInput(t, t.input.pending.empty() ? kIdleWakeMs : kEscapeWaitMs);
    if (resized) Present(t);
  }
  if (t.input_ended && KeyboardEmpty()) KeyboardPush(EscKey);
}

// The last screen is drawn before the terminal is given back; text written after this
// (a run-time error report, "^C") goes to standard output as plain lines.
void ShutDownTerminal() {
  Present(Terminal());
  RestoreTerminal();
  ConsoleSetStdoutCopy(true);
}

// A waiting poll wakes up on a resize and redraws.
void InstallSignalHandlers() {
  OnEndingSignals(RestoreTerminal);
  OnResizeSignal(MarkResized);
}

}  // namespace

bool StartTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output are not both terminals";
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &restore_data.saved_mode) != 0) {
    error = "cannot read the terminal's settings";
    return false;
  }
  termios raw = restore_data.saved_mode;
  // Ctrl-C arrives as a byte and becomes Ctrl-Break; Enter arrives as 13.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  PrepareRestoreSequence(0);
  ConsoleSetStdoutCopy(false);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    ConsoleSetStdoutCopy(true);
    error = "cannot put the terminal in raw mode";
    return false;
  }
  restore_data.raw = 1;
  InstallSignalHandlers();
  AtProgramExit(ShutDownTerminal);
  ConsoleSetScreenSink(TerminalPutByte);
  KeyboardSetWaiter(WaitForKey);
  Present(Terminal());
  return true;
}
