#pragma once
// ANSI art drawn into a canvas as the DOS console's ANSI driver on a VGA draws it, and
// as the art editors that save these files mean it: one byte at a time through the
// control sequences, with no screen height and no scrolling. Bytes come in pieces of
// any size, so a file is read a block at a time.
#include <cstddef>
#include <cstdint>

#include "art/canvas.h"

struct AnsiSettings {
  bool pcboard = false;  // @X colour codes and @CLS@ as well
};

enum AnsiStatus : uint8_t {
  AnsiReading,
  AnsiEnded,     // SUB (1Ah) met: the art ends there
  AnsiNotText,   // bytes no text art holds, at `problem_offset`
  AnsiTooLarge,  // the canvas refused a line (its status says which limit), at `problem_offset`
};

// Where a sequence is in its parsing.
enum AnsiPhase : uint8_t { AnsiText, AnsiEscape, AnsiCsi, AnsiMusic, AnsiPcboard };

struct AnsiReader {
  Canvas* canvas;
  AnsiSettings settings;
  AnsiStatus status;
  uint64_t offset;          // bytes taken so far
  uint64_t problem_offset;  // with AnsiNotText and AnsiTooLarge: the byte that shows it
  // The cursor and the colours the next glyph takes.
  uint32_t column, line;
  uint32_t saved_column, saved_line;
  bool wrap;                       // a glyph in the last column moves the cursor to the next line
  uint8_t foreground, background;  // 0-7 each
  bool bold, blink, reverse;
  uint16_t true_foreground, true_background;  // canvas colour ids, 0 for none
  bool ice;                                   // ESC[?33h seen last (not ESC[?33l)
  // The sequence being read.
  AnsiPhase phase;
  bool private_mode;  // a '?' before the parameters
  uint8_t parameter_count;
  uint32_t parameters[16];
  uint8_t pcboard_got;  // characters of a PCBoard code matched so far
  uint8_t pcboard_bytes[5];
  uint32_t nul_run;  // NUL bytes in a row, which no art holds many of
};

void AnsiStart(AnsiReader& reader, Canvas& canvas, const AnsiSettings& settings);
// Draws `count` more bytes; false once the reader has stopped (ended or failed).
bool AnsiFeed(AnsiReader& reader, const uint8_t* bytes, size_t count);
