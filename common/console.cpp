#include "common/console.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "common/cp437.h"
#include "common/outside_text.h"
#include "common/runtime.h"

namespace {

// The UTF-8 form of every code page byte, built once so a write is a table copy.
struct Utf8Form {
  char bytes[4];
  uint8_t length;
};

constexpr size_t FlushThreshold = 32768;

void WriteAllTo(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report a broken standard output
    data += n;
    length -= static_cast<size_t>(n);
  }
}

struct ConsoleState {
  Utf8Form utf8[256];
  std::string buffer;
  bool stdout_copy = true;
  int fd = 1;  // standard output, or standard error when that carries data
  // A carriage return waits for the next byte: with a line feed it becomes one LF.
  bool carriage_return_pending = false;
  bool glyphs = false;  // while outside text goes to the screen: no byte acts as a control
  void (*screen_sink)(std::string_view) = nullptr;

  ConsoleState() {
    for (int c = 0; c < 256; ++c) {
      std::string form;
      AppendUtf8(form, Cp437ToUnicode(static_cast<uint8_t>(c)));
      utf8[c].length = static_cast<uint8_t>(form.size());
      form.copy(utf8[c].bytes, form.size());
    }
    buffer.reserve(2 * FlushThreshold);
  }
  // Covers a return from main without ExitProgram.
  ~ConsoleState() { Flush(); }

  void Flush() {
    if (carriage_return_pending) {
      buffer.push_back('\r');
      carriage_return_pending = false;
    }
    WriteAllTo(fd, buffer.data(), buffer.size());
    buffer.clear();
  }

  // Plain ASCII, the common case, is appended a stretch at a time.
  void PutStdout(std::string_view text) {
    const char* c = text.data();
    const char* end = c + text.size();
    while (c < end) {
      const char* plain = c;
      if (!carriage_return_pending) {
        while (plain < end && static_cast<uint8_t>(*plain - 32) < 127 - 32) ++plain;
        buffer.append(c, static_cast<size_t>(plain - c));
      }
      if (plain < end) PutStdoutByte(static_cast<uint8_t>(*plain++));
      c = plain;
    }
  }

  void PutStdoutByte(uint8_t c) {
    if (carriage_return_pending) {
      carriage_return_pending = false;
      if (c == 10) {
        buffer.push_back('\n');
        return;
      }
      buffer.push_back('\r');
    }
    if (c >= 32 && c < 127) {
      buffer.push_back(static_cast<char>(c));  // the common case: plain ASCII
    } else if (c == 13) {
      carriage_return_pending = true;
    } else if (c == 10) {
      buffer.push_back('\n');
    } else {
      buffer.append(utf8[c].bytes, utf8[c].length);
    }
  }

  void FlushWhenFull() {
    if (buffer.size() < FlushThreshold) return;
    WriteAllTo(fd, buffer.data(), buffer.size());
    buffer.clear();
  }

  void Put(std::string_view text) {
    if (screen_sink) screen_sink(text);
    if (stdout_copy) {
      PutStdout(text);
      FlushWhenFull();
    }
  }

  // Outside text: `shown` is already fit for standard output, `screen_text` its code
  // page 437 form, stored on the screen as characters.
  void PutShown(std::string_view shown, std::string_view screen_text) {
    if (screen_sink) {
      glyphs = true;
      screen_sink(screen_text);
      glyphs = false;
    }
    if (stdout_copy) {
      if (carriage_return_pending) {
        carriage_return_pending = false;
        buffer.push_back('\r');
      }
      buffer.append(shown);
      FlushWhenFull();
    }
  }
};

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

void Emit(std::string_view text) {
  CheckBreak();
  Console().Put(text);
}

}  // namespace

void WriteText(std::string_view text) { Emit(text); }

void WriteRight(std::string_view text, int field) {
  auto length = static_cast<int>(text.size());
  if (field > length) Emit(std::string(static_cast<size_t>(field - length), ' '));
  Emit(text);
}

void WriteNumber(int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  Emit(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

void WriteChar(uint8_t c) {
  char byte = static_cast<char>(c);
  Emit(std::string_view(&byte, 1));
}

void WriteLineEnd() { Emit("\r\n"); }

void WriteLine(std::string_view text) {
  Emit(text);
  Emit("\r\n");
}

void WriteGlyphs(std::string_view text) {
  CheckBreak();
  Console().PutShown(ShownCp437(text), text);
}

void WriteName(std::string_view name) { WriteShown(ShownName(name)); }

void WriteShown(std::string_view shown) {
  CheckBreak();
  std::string screen_text;
  if (Console().screen_sink) {
    for (size_t at = 0; at < shown.size();) {
      const NamePiece piece = NamePieceAt(shown, at);
      screen_text.push_back(static_cast<char>(
          piece.kind == NamePieceKind::NotUtf8 ? '?' : Cp437ByteOf(piece.code_point)));
      at += piece.length;
    }
  }
  Console().PutShown(shown, screen_text);
}

bool ConsoleWritingGlyphs() { return Console().glyphs; }

void ConsoleSetScreenSink(void (*put_text)(std::string_view text)) {
  Console().screen_sink = put_text;
}

void ConsoleSetStdoutCopy(bool on) {
  if (!on) Console().Flush();
  Console().stdout_copy = on;
}

void ConsoleToStandardError() {
  Console().Flush();
  Console().fd = 2;
}

void ConsoleFlush() { Console().Flush(); }
