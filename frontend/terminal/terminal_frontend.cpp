#include "frontend/terminal/terminal_frontend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "common/console.h"
#include "common/runtime.h"
#include "common/screen_console.h"
#include "frontend/pc_keys.h"
#include "frontend/terminal/terminal_detect.h"
#include "frontend/terminal/terminal_image.h"
#include "frontend/terminal/terminal_input.h"
#include "frontend/terminal/terminal_screen.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

namespace {

// Console text is drawn at most this often, so a long check pass is not slowed down.
constexpr int64_t PresentIntervalMs = 16;
// How long the bytes after an Esc may take to count as one escape sequence.
constexpr int EscapeWaitMs = 50;
// Waits wake up this often anyway, so a resize signal that just missed one is seen.
constexpr int IdleWakeMs = 500;
// How long a terminal may take to answer the detection query: one that never answers
// costs this once.
constexpr int QueryTimeoutMs = 250;
// The answers of one that misses that deadline are read and dropped as they come; those
// still out at the end are waited for this long after the query, so that the shell
// never reads them.
constexpr int ReplyDrainMs = 1000;
// Images blink slower than the adapter (the cursor turns at each step, text every two),
// and a terminal gets at least four times the last image's writing time to itself
// between images, so a slow terminal or link is never flooded. Steps are counted, not
// timed, so that however slow the terminal every phase of the blink is drawn in turn.
constexpr int64_t ImagePhaseMs = 267;
constexpr int64_t ImageWriteShare = 4;

struct TerminalState {
  TerminalGraphics graphics = TerminalGraphics::Cells;  // never Auto once started
  ColourDepth depth = ColourDepth::TrueColour;
  int cell_width = 0;  // from the terminal's answer when the kernel does not know the pixels
  int cell_height = 0;
  int image_max_width = 0;  // the largest sixel image it shows, when it said so
  int image_max_height = 0;
  TerminalInput input;
  int64_t query_ms = 0;  // when the terminal was asked
  // It was asked, and the device attributes had not come by the deadline.
  bool replies_awaited = false;
  std::vector<ScriptedKey> keys;
  TerminalScratch scratch;
  TerminalView view;
  TerminalPicture shown;
  TerminalPicture wanted;
  bool drawn = false;        // `shown` or the image's frame is on the terminal
  bool image_drawn = false;  // what is on the terminal is an image, not cells
  TerminalImage image;
  Frame frame;
  int64_t blink_step = 0;      // the blink phase images are drawn in
  int64_t image_done_ms = 0;   // when the last image was written
  int64_t image_write_ms = 0;  // how long writing it took
  bool input_ended = false;
  std::string out;
  int64_t last_present_ms = 0;
};

TerminalState& Terminal() {
  static TerminalState state;
  return state;
}

// What signal handlers touch lives outside the state struct, set up before they are
// installed: the saved terminal mode and the bytes that undo the drawing, and for the
// way back from a stop the raw mode and the bytes that set images up.
struct RestoreData {
  termios saved_mode;
  char sequence[128];
  volatile std::sig_atomic_t length;
  volatile std::sig_atomic_t raw;      // 1 while the terminal is in raw mode
  volatile std::sig_atomic_t stopped;  // 1 while it is given back for a stop
  termios raw_mode;
  char set_up[128];
  std::sig_atomic_t set_up_length;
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

// Safe in a signal handler, as RestoreTerminal.
void StopTerminal() {
  if (!restore_data.raw) return;
  RestoreTerminal();
  restore_data.stopped = 1;
}

// Back from a stop: raw mode and the image set-up again, and the whole screen drawn
// anew, over whatever was written meanwhile, as soon as the wait it interrupted looks.
// Safe in a signal handler.
void ResumeTerminal() {
  if (!restore_data.stopped) return;
  restore_data.stopped = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &restore_data.raw_mode);
  WriteAll(restore_data.set_up, static_cast<size_t>(restore_data.set_up_length));
  restore_data.raw = 1;
  resized = 1;
}

std::terminate_handler run_time_terminate = nullptr;

// An exception nobody catches (no memory left for a frame) ends the run: the terminal is
// given back before the run time's message, so that the message stays readable.
void OnTerminate() {
  RestoreTerminal();
  if (run_time_terminate) run_time_terminate();
  std::abort();
}

// Images removed and their modes undone, plain colours and a visible cursor, on the
// line under the last drawn row so the screen stays readable above whatever comes next.
void PrepareRestoreSequence(const std::string& image_restore, int rows_drawn) {
  char text[sizeof restore_data.sequence];
  const char* images = image_restore.c_str();
  const int n =
      rows_drawn > 0
          ? std::snprintf(text, sizeof text, "%s\x1b[0m\x1b[?25h\x1b[%d;1H\r\n", images, rows_drawn)
          : std::snprintf(text, sizeof text, "%s\x1b[0m\x1b[?25h", images);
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

TerminalGeometry Geometry(const TerminalState& t) {
  TerminalGeometry geometry{80, 25, 0, 0};
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    geometry = TerminalGeometry{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
  }
  if (!PlausiblePixels(geometry.columns, geometry.rows, geometry.pixel_width,
                       geometry.pixel_height)) {
    geometry.pixel_width = geometry.columns * t.cell_width;
    geometry.pixel_height = geometry.rows * t.cell_height;
  }
  return geometry;
}

bool PixelMode(TerminalGraphics graphics) {
  return graphics == TerminalGraphics::Kitty || graphics == TerminalGraphics::Sixel ||
         graphics == TerminalGraphics::Iterm;
}

// Whether the screen is drawn as an image now: always in the pixel modes, for graphics
// modes with symbols.
bool ShowsImage(TerminalState& t) {
  if (PixelMode(t.graphics)) return true;
  return t.graphics == TerminalGraphics::Symbols && !ReadTextCells(Vga(), t.scratch.text);
}

void Write(TerminalState& t) { WriteAll(t.out.data(), t.out.size()); }

void PresentCells(TerminalState& t, const TerminalGeometry& geometry, bool full) {
  ComposeTerminalPicture(Vga(), geometry.columns, geometry.rows, t.view, t.scratch, t.wanted);
  t.out.clear();
  if (t.image_drawn) t.out += TerminalImageRestore(t.image);
  AppendTerminalUpdate(t.shown, t.wanted, full || t.image_drawn, t.depth, t.out);
  Write(t);
  if (!t.drawn || t.image_drawn || t.wanted.rows != t.shown.rows) {
    PrepareRestoreSequence(TerminalImageRestore(t.image), t.wanted.rows);
  }
  std::swap(t.shown, t.wanted);
  t.image_drawn = false;
  t.image.shown_valid = false;
}

void PresentImage(TerminalState& t, const TerminalGeometry& geometry, bool full) {
  const int64_t now = NowMs();
  RenderFrame(Vga(), t.blink_step % 4 < 2, t.blink_step % 2 == 0, t.frame);
  const bool first_image = !t.image_drawn;
  const int rows_before = t.image.placement.rows;
  t.out.clear();
  AppendTerminalFrame(t.image, t.frame, geometry, full || first_image, t.out);
  if (t.out.empty()) {  // unchanged: the next blink step is a phase away
    t.image_done_ms = now;
    return;
  }
  Write(t);
  t.image_done_ms = NowMs();
  t.image_write_ms = t.image_done_ms - now;
  if (first_image || t.image.placement.rows != rows_before) {
    PrepareRestoreSequence(TerminalImageRestore(t.image), t.image.placement.rows);
  }
  t.shown = TerminalPicture{};  // cells drawn later start from a cleared screen
  t.image_drawn = true;
}

void Present(TerminalState& t) {
  if (!restore_data.raw) return;
  const TerminalGeometry geometry = Geometry(t);
  const bool full = !t.drawn || resized;
  resized = 0;
  if (ShowsImage(t)) {
    PresentImage(t, geometry, full);
  } else {
    PresentCells(t, geometry, full);
  }
  t.drawn = true;
  t.last_present_ms = NowMs();
}

// While images are shown: when the next blink step may be drawn.
int64_t NextBlinkMs(const TerminalState& t) {
  return t.image_done_ms + std::max(ImagePhaseMs, ImageWriteShare * t.image_write_ms);
}

// A key moves the view of a text screen drawn as cells too (FollowKey), so that a
// picture scrolled on a screen taller or wider than the terminal shows the lines it
// reaches, and a screen the program does not scroll can still be seen whole.
void HandOverKeys(TerminalState& t) {
  bool paged = false;
  for (const ScriptedKey& key : t.keys) {
    if (key.ctrl_break) {
      BreakRaise();
    } else if (t.image_drawn || FollowKey(t.view, t.scratch.text, key.key)) {
      KeyboardPush(key.key);
    } else {
      paged = true;
    }
  }
  t.keys.clear();
  if (t.input.pan_rows != 0 || t.input.pan_columns != 0) {
    PanView(t.view, t.input.pan_rows, t.input.pan_columns);
    t.input.pan_rows = t.input.pan_columns = 0;
    paged = true;
  }
  if (paged) Present(t);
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

// Console text goes to the emulated screen; the terminal catches up now and then, and
// keys typed meanwhile (Ctrl-C above all) are taken in.
void TerminalPutText(std::string_view text) {
  ScreenPutText(text);
  TerminalState& t = Terminal();
  const int64_t interval = t.image_drawn
                               ? std::max(PresentIntervalMs, ImageWriteShare * t.image_write_ms)
                               : PresentIntervalMs;
  if (NowMs() - t.last_present_ms < interval) return;
  ReadInput(t, 0);
  Present(t);
}

// Input that has ended (the terminal hung up) acts as a keyboard that only gives Esc.
void WaitForKey() {
  TerminalState& t = Terminal();
  Present(t);
  while (KeyboardEmpty() && !BreakPending() && !t.input_ended) {
    const int idle =
        t.image_drawn
            ? static_cast<int>(std::clamp<int64_t>(NextBlinkMs(t) - NowMs(), 1, IdleWakeMs))
            : IdleWakeMs;
    ReadInput(t, t.input.pending.empty() ? idle : std::min(idle, EscapeWaitMs));
    const bool blink_due = t.image_drawn && NowMs() >= NextBlinkMs(t);
    if (blink_due) ++t.blink_step;
    if (resized || blink_due) Present(t);
  }
  if (t.input_ended && KeyboardEmpty()) KeyboardPush(EscKey);
}

// Reads and drops what a terminal that answered the query late still sends.
void DrainReplies(TerminalState& t) {
  if (!t.replies_awaited) return;
  std::vector<ScriptedKey> dropped;
  while (!t.input.replies.answered) {
    const int64_t left = t.query_ms + ReplyDrainMs - NowMs();
    if (left <= 0) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char bytes[256];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    FeedTerminalInput(t.input, std::string_view(bytes, static_cast<size_t>(n)), dropped);
  }
}

// The last screen is drawn before the terminal is given back, as cells where it is text
// so that it stays readable once the images are gone; text written after this (a
// run-time error report, "^C") goes to standard output as plain lines.
void ShutDownTerminal() {
  TerminalState& t = Terminal();
  if (ReadTextCells(Vga(), t.scratch.text)) t.graphics = TerminalGraphics::Cells;
  Present(t);
  DrainReplies(t);
  RestoreTerminal();
  ConsoleSetStdoutCopy(true);
  CloseTerminalImage(t.image);
}

// A waiting poll wakes up on a resize or a resume and redraws.
void InstallSignalHandlers() {
  OnEndingSignals(RestoreTerminal);
  OnStopSignal(StopTerminal, ResumeTerminal);
  OnResizeSignal(MarkResized);
  run_time_terminate = std::set_terminate(OnTerminate);
}

}  // namespace

// What the terminal shows, from the options, the environment and, where those leave it
// open, the terminal's answers. Keys typed during the query are kept.
void ChooseGraphics(TerminalState& t, const PlatformOptions& options,
                    const std::vector<std::string>& environment) {
  TerminalGraphics graphics = options.terminal_graphics;
  if (graphics == TerminalGraphics::Auto) graphics = GraphicsFromEnvironment(environment);
  winsize size{};
  const bool pixels_known =
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      PlausiblePixels(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
  const bool ask =
      graphics == TerminalGraphics::Auto ||
      ((PixelMode(graphics) || graphics == TerminalGraphics::Symbols) && !pixels_known);
  if (ask) {
    QueryReplies replies;
    std::string other;
    t.query_ms = NowMs();
    QueryTerminal(STDIN_FILENO, STDOUT_FILENO, TerminalQuery(environment), QueryTimeoutMs, replies,
                  other);
    t.replies_awaited = !replies.answered;
    FeedTerminalInput(t.input, other, t.keys);
    if (PlausiblePixels(size.ws_col, size.ws_row, replies.text_pixel_width,
                        replies.text_pixel_height)) {
      t.cell_width = replies.text_pixel_width / size.ws_col;
      t.cell_height = replies.text_pixel_height / size.ws_row;
    }
    t.image_max_width = replies.sixel_max_width;
    t.image_max_height = replies.sixel_max_height;
    if (graphics == TerminalGraphics::Auto) {
      graphics = replies.kitty   ? TerminalGraphics::Kitty
                 : replies.sixel ? TerminalGraphics::Sixel
                                 : TerminalGraphics::Cells;
    }
  }
  t.graphics = graphics;
  switch (options.terminal_colours) {
    case TerminalColours::Auto: t.depth = ColoursFromEnvironment(environment); break;
    case TerminalColours::Colours16: t.depth = ColourDepth::Colours16; break;
    case TerminalColours::Colours256: t.depth = ColourDepth::Colours256; break;
    case TerminalColours::TrueColour: t.depth = ColourDepth::TrueColour; break;
  }
}

bool StartTerminal(const PlatformOptions& options, std::string& error) {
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
  restore_data.raw_mode = raw;
  PrepareRestoreSequence(std::string(), 0);
  ConsoleSetStdoutCopy(false);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    ConsoleSetStdoutCopy(true);
    error = "cannot put the terminal in raw mode";
    return false;
  }
  restore_data.raw = 1;
  TerminalState& t = Terminal();
  const std::vector<std::string> environment = ProcessEnvironment();
  ChooseGraphics(t, options, environment);
  if (t.graphics != TerminalGraphics::Cells) {
    OpenTerminalImage(t.image, t.graphics, t.depth, environment);
    if (t.graphics == TerminalGraphics::Sixel) {
      t.image.max_width = t.image_max_width;
      t.image.max_height = t.image_max_height;
    }
    const std::string set_up = TerminalImageSetUp(t.image);
    WriteAll(set_up.data(), set_up.size());
    const size_t kept = std::min(set_up.size(), sizeof restore_data.set_up);
    std::copy_n(set_up.data(), kept, restore_data.set_up);
    restore_data.set_up_length = static_cast<std::sig_atomic_t>(kept);
    PrepareRestoreSequence(TerminalImageRestore(t.image), 0);
  }
  InstallSignalHandlers();
  AtProgramExit(ShutDownTerminal);
  ConsoleSetScreenSink(TerminalPutText);
  KeyboardSetWaiter(WaitForKey);
  HandOverKeys(t);
  Present(t);
  return true;
}
