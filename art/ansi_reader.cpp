#include "art/ansi_reader.h"

#include <algorithm>

namespace {

constexpr uint8_t Nul = 0x00, Backspace = 0x08, Tab = 0x09, LineFeed = 0x0A, Return = 0x0D;
constexpr uint8_t ShiftOut = 0x0E, Sub = 0x1A, Escape = 0x1B;
constexpr uint32_t MaxParameter = 1000000000;
// A few NULs may be glyphs; a run of them is binary data, not text art.
constexpr uint32_t NulRunLimit = 2;
constexpr uint8_t TabStop = 8;

// SGR colour numbers count red, green, blue as bits 0-2; the attribute has blue in bit 0.
constexpr uint8_t SgrToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Which bytes of text are more than a glyph.
enum ByteClass : uint8_t { Glyph, Control, AtSign };

struct ClassTable {
  ByteClass of[256];
  constexpr ClassTable() : of() {
    for (ByteClass& c : of) c = Glyph;
    for (const uint8_t b : {Nul, Backspace, Tab, LineFeed, Return, Sub, Escape}) of[b] = Control;
    of[uint8_t{'@'}] = AtSign;
  }
};
constexpr ClassTable Classes;

// The attribute and 24-bit colour ids the next glyph takes.
uint16_t CellAttribute(const AnsiReader& r) {
  const uint8_t bright = (r.foreground & 8) | (r.bold ? 8 : 0);
  const uint8_t high = (r.background & 8) | (r.blink ? 8 : 0);
  uint8_t fore = r.foreground & 7;
  uint8_t back = r.background & 7;
  if (r.reverse) std::swap(fore, back);
  return static_cast<uint16_t>((fore | bright) | (back | high) << 4);
}

uint32_t CellTrueIds(const AnsiReader& r) {
  uint32_t fore = r.true_foreground;
  uint32_t back = r.true_background;
  if (r.reverse) std::swap(fore, back);
  return fore | back << 16;
}

bool Stop(AnsiReader& r, AnsiStatus status) {
  r.status = status;
  return false;
}

// The cursor's line, made part of the canvas; nullptr (and the reader stopped) past a limit.
uint16_t* CursorLine(AnsiReader& r) {
  uint16_t* cells = CanvasLine(*r.canvas, r.line);
  if (!cells) Stop(r, AnsiTooLarge);
  return cells;
}

// Cells `first` to `end` (exclusive) of the cursor's line as spaces in the current colours.
bool ClearCells(AnsiReader& r, uint32_t line, uint32_t first, uint32_t end) {
  uint16_t* cells = CanvasLine(*r.canvas, line);
  if (!cells) return Stop(r, AnsiTooLarge);
  std::fill(cells + first, cells + end, static_cast<uint16_t>(' ' | CellAttribute(r) << 8));
  if (uint32_t* ids = CanvasTrueIds(*r.canvas, line))
    std::fill(ids + first, ids + end, CellTrueIds(r));
  return true;
}

bool PutGlyph(AnsiReader& r, uint8_t glyph) {
  uint16_t* cells = CursorLine(r);
  if (!cells) return false;
  cells[r.column] = static_cast<uint16_t>(glyph | CellAttribute(r) << 8);
  if (uint32_t* ids = CanvasTrueIds(*r.canvas, r.line)) ids[r.column] = CellTrueIds(r);
  if (r.column + 1 < r.canvas->width) {
    ++r.column;
  } else if (r.wrap) {
    r.column = 0;
    r.line = std::min(r.line + 1, CanvasMaxSide);
  }
  return true;
}

bool PutTab(AnsiReader& r) {
  // Spaces up to the next tab stop, as the console writes them; a wrap ends them, and so
  // does the last column with wrapping off.
  do {
    const uint32_t before = r.column;
    if (!PutGlyph(r, ' ')) return false;
    if (r.column <= before) break;
  } while (r.column % TabStop != 0);
  return true;
}

uint32_t Parameter(const AnsiReader& r, int index, uint32_t absent) {
  return index < r.parameter_count ? r.parameters[index] : absent;
}

// A count of a cursor move: absent or 0 means 1.
uint32_t MoveCount(const AnsiReader& r) { return std::max<uint32_t>(Parameter(r, 0, 1), 1); }

bool EraseInDisplay(AnsiReader& r) {
  Canvas& canvas = *r.canvas;
  switch (Parameter(r, 0, 0)) {
    case 0:
      if (!ClearCells(r, r.line, r.column, canvas.width)) return false;
      for (uint32_t line = r.line + 1; line < canvas.height; ++line) {
        if (!ClearCells(r, line, 0, canvas.width)) return false;
      }
      return true;
    case 1:
      for (uint32_t line = 0; line < r.line && line < canvas.height; ++line) {
        if (!ClearCells(r, line, 0, canvas.width)) return false;
      }
      return ClearCells(r, r.line, 0, r.column + 1);
    case 2:
      for (uint32_t line = 0; line < canvas.height; ++line) {
        if (!ClearCells(r, line, 0, canvas.width)) return false;
      }
      r.line = 0;
      r.column = 0;
      return true;
    default: return true;
  }
}

bool EraseInLine(AnsiReader& r) {
  switch (Parameter(r, 0, 0)) {
    case 0: return ClearCells(r, r.line, r.column, r.canvas->width);
    case 1: return ClearCells(r, r.line, 0, r.column + 1);
    case 2: return ClearCells(r, r.line, 0, r.canvas->width);
    default: return true;
  }
}

// The colour of a 256-colour number: the 16 standard colours, a 6 x 6 x 6 cube, 24 greys.
uint32_t Colour256(uint32_t n) {
  if (n >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (n - 232));
    return DacColour(grey, grey, grey);
  }
  const uint32_t cube = n - 16;
  const auto level = [](uint32_t step) {
    return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step);
  };
  return DacColour(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
}

// 38 or 48 and what follows them from parameter `i`: the parameters used.
int ExtendedColour(AnsiReader& r, int i, bool foreground) {
  const uint32_t kind = Parameter(r, i + 1, 0);
  uint16_t& true_id = foreground ? r.true_foreground : r.true_background;
  if (kind == 2 && i + 4 < r.parameter_count) {
    const auto channel = [&](int k) {
      return static_cast<uint8_t>(std::min<uint32_t>(r.parameters[k], 255));
    };
    true_id = CanvasColourId(*r.canvas, DacColour(channel(i + 2), channel(i + 3), channel(i + 4)));
    return 5;
  }
  if (kind == 5 && i + 2 < r.parameter_count) {
    const uint32_t n = std::min<uint32_t>(r.parameters[i + 2], 255);
    if (n < 16) {
      // The 16 colours of the 256 in SGR order, 8-15 the bright ones.
      const auto standard = static_cast<uint8_t>(SgrToVga[n & 7] | (n & 8));
      (foreground ? r.foreground : r.background) = standard;
      true_id = 0;
    } else {
      true_id = CanvasColourId(*r.canvas, Colour256(n));
    }
    return 3;
  }
  return r.parameter_count - i;  // malformed: the rest is not read
}

void SelectGraphicRendition(AnsiReader& r) {
  if (r.parameter_count == 0) r.parameters[r.parameter_count++] = 0;
  for (int i = 0; i < r.parameter_count;) {
    const uint32_t p = r.parameters[i];
    int used = 1;
    if (p == 0) {
      r.foreground = 7;
      r.background = 0;
      r.bold = r.blink = r.reverse = false;
      r.true_foreground = r.true_background = 0;
    } else if (p == 1 || p == 22) {
      r.bold = p == 1;
    } else if (p == 5 || p == 25) {
      r.blink = p == 5;
    } else if (p == 7 || p == 27) {
      r.reverse = p == 7;
    } else if (p >= 30 && p <= 37) {
      r.foreground = SgrToVga[p - 30];
      r.true_foreground = 0;
    } else if (p == 39) {
      r.foreground = 7;
      r.true_foreground = 0;
    } else if (p >= 40 && p <= 47) {
      r.background = SgrToVga[p - 40];
      r.true_background = 0;
    } else if (p == 49) {
      r.background = 0;
      r.true_background = 0;
    } else if (p >= 90 && p <= 97) {
      r.foreground = static_cast<uint8_t>(SgrToVga[p - 90] | 8);
      r.true_foreground = 0;
    } else if (p >= 100 && p <= 107) {
      r.background = static_cast<uint8_t>(SgrToVga[p - 100] | 8);
      r.true_background = 0;
    } else if (p == 38 || p == 48) {
      used = ExtendedColour(r, i, p == 38);
    }
    i += used;
  }
}

// ESC[0;R;G;Bt sets the background, ESC[1;R;G;Bt the foreground.
void TrueColourSequence(AnsiReader& r) {
  if (r.parameter_count < 4 || r.parameters[0] > 1) return;
  const auto channel = [&](int k) {
    return static_cast<uint8_t>(std::min<uint32_t>(r.parameters[k], 255));
  };
  const uint16_t id = CanvasColourId(*r.canvas, DacColour(channel(1), channel(2), channel(3)));
  (r.parameters[0] == 1 ? r.true_foreground : r.true_background) = id;
}

void SetModes(AnsiReader& r, bool on) {
  for (int i = 0; i < r.parameter_count; ++i) {
    if (r.parameters[i] == 7) r.wrap = on;
    if (r.parameters[i] == 33) r.ice = on;
  }
}

bool RunSequence(AnsiReader& r, uint8_t final) {
  const uint32_t width = r.canvas->width;
  if (r.private_mode) {
    if (final == 'h' || final == 'l') SetModes(r, final == 'h');
    return true;
  }
  switch (final) {
    case 'H':
    case 'f':
      r.line = std::min(std::max<uint32_t>(Parameter(r, 0, 1), 1) - 1, CanvasMaxSide);
      r.column = std::min(std::max<uint32_t>(Parameter(r, 1, 1), 1) - 1, width - 1);
      return true;
    case 'A': r.line -= std::min(MoveCount(r), r.line); return true;
    case 'B': r.line = std::min(r.line + MoveCount(r), CanvasMaxSide); return true;
    case 'C': r.column = std::min(r.column + std::min(MoveCount(r), width), width - 1); return true;
    case 'D': r.column -= std::min(MoveCount(r), r.column); return true;
    case 'J': return EraseInDisplay(r);
    case 'K': return EraseInLine(r);
    case 's':
      r.saved_column = r.column;
      r.saved_line = r.line;
      return true;
    case 'u':
      r.column = r.saved_column;
      r.line = r.saved_line;
      return true;
    case 'm': SelectGraphicRendition(r); return true;
    case 't': TrueColourSequence(r); return true;
    default: return true;
  }
}

// One byte of text (not inside a sequence).
bool TextByte(AnsiReader& r, uint8_t b, uint64_t at) {
  if (b == Nul) {
    if (++r.nul_run >= NulRunLimit) {
      r.problem_offset = at + 1 - r.nul_run;
      return Stop(r, AnsiNotText);
    }
    return PutGlyph(r, b);
  }
  r.nul_run = 0;
  switch (b) {
    case Sub: return Stop(r, AnsiEnded);
    case Escape: r.phase = AnsiEscape; return true;
    case Return: r.column = 0; return true;
    case LineFeed:
      r.column = 0;
      r.line = std::min(r.line + 1, CanvasMaxSide);
      return true;
    case Tab: return PutTab(r);
    case Backspace:
      if (r.column > 0) --r.column;
      return true;
    default: break;
  }
  if (b == '@' && r.settings.pcboard) {
    r.phase = AnsiPcboard;
    r.pcboard_got = 0;
    return true;
  }
  return PutGlyph(r, b);
}

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void PcboardColour(AnsiReader& r, uint8_t attribute) {
  r.foreground = attribute & 15;
  r.background = attribute >> 4;
  r.bold = r.blink = r.reverse = false;
  r.true_foreground = r.true_background = 0;
}

// A byte after '@' in PCBoard text: "@Xbf" sets the attribute, "@CLS@" clears the
// screen; anything else was text after all, and is drawn as it came.
bool PcboardByte(AnsiReader& r, uint8_t b, uint64_t at) {
  static constexpr uint8_t Clear[] = {'C', 'L', 'S', '@'};
  const uint8_t got = r.pcboard_got;
  bool matches = false;
  if (got == 0) {
    matches = b == 'X' || b == 'x' || b == 'C';
  } else if (r.pcboard_bytes[0] == 'X' || r.pcboard_bytes[0] == 'x') {
    matches = HexDigit(b) >= 0;
  } else {
    matches = b == Clear[got];
  }
  if (matches) {
    r.pcboard_bytes[r.pcboard_got++] = b;
    const bool colour = r.pcboard_bytes[0] != 'C' && r.pcboard_got == 3;
    const bool clear = r.pcboard_bytes[0] == 'C' && r.pcboard_got == 4;
    if (!colour && !clear) return true;
    r.phase = AnsiText;
    if (colour) {
      PcboardColour(r, static_cast<uint8_t>(HexDigit(r.pcboard_bytes[1]) << 4 |
                                            HexDigit(r.pcboard_bytes[2])));
      return true;
    }
    r.parameter_count = 1;
    r.parameters[0] = 2;
    return EraseInDisplay(r);
  }
  r.phase = AnsiText;
  if (!PutGlyph(r, '@')) return false;
  for (uint8_t i = 0; i < got; ++i) {
    if (!PutGlyph(r, r.pcboard_bytes[i])) return false;
  }
  return TextByte(r, b, at);
}

void StartCsi(AnsiReader& r) {
  r.phase = AnsiCsi;
  r.private_mode = false;
  r.parameter_count = 0;
  r.parameters[0] = 0;
}

bool EscapeByte(AnsiReader& r, uint8_t b, uint64_t at) {
  if (b == '[') {
    StartCsi(r);
    return true;
  }
  if (b >= 0x20 && b <= 0x2F) return true;  // intermediates of a longer escape
  r.phase = AnsiText;
  if (b >= 0x30 && b <= 0x7E) return true;  // a two-byte escape, not one drawn
  return TextByte(r, b, at);                // a broken escape: the byte is text
}

// Parameter bytes from `i` on, the number being read kept in a register: the index of the
// first byte that is neither a digit nor a separator.
size_t CsiParameters(AnsiReader& r, const uint8_t* bytes, size_t i, size_t count) {
  if (r.parameter_count == 0) {
    const uint8_t b = bytes[i];
    if ((b < '0' || b > '9') && b != ';' && b != ':') return i;
    r.parameter_count = 1;
  }
  uint64_t value = r.parameters[r.parameter_count - 1];
  for (; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (b >= '0' && b <= '9') {
      if (value < MaxParameter) value = value * 10 + (b - '0');
    } else if (b == ';' || b == ':') {
      r.parameters[r.parameter_count - 1] =
          static_cast<uint32_t>(std::min<uint64_t>(value, MaxParameter));
      if (r.parameter_count < 16) ++r.parameter_count;
      value = 0;
    } else {
      break;
    }
  }
  r.parameters[r.parameter_count - 1] =
      static_cast<uint32_t>(std::min<uint64_t>(value, MaxParameter));
  return i;
}

bool CsiByte(AnsiReader& r, uint8_t b, uint64_t at) {
  if (b >= 0x3C && b <= 0x3F) {
    r.private_mode = true;
    return true;
  }
  if (b >= 0x20 && b <= 0x2F) {
    // An intermediate byte: a sequence of another family, read to its end and dropped.
    r.private_mode = true;
    r.parameter_count = 0;
    return true;
  }
  if (b >= 0x40 && b <= 0x7E) {
    r.phase = AnsiText;
    if (b == 'M' && r.parameter_count == 0 && !r.private_mode) {
      r.phase = AnsiMusic;
      return true;
    }
    return RunSequence(r, b);
  }
  r.phase = AnsiText;  // a broken sequence: what was read of it is dropped
  return TextByte(r, b, at);
}

bool MusicByte(AnsiReader& r, uint8_t b) {
  if (b == ShiftOut) r.phase = AnsiText;
  if (b == Sub) return Stop(r, AnsiEnded);
  return true;
}

}  // namespace

void AnsiStart(AnsiReader& reader, Canvas& canvas, const AnsiSettings& settings) {
  reader = AnsiReader{};
  reader.canvas = &canvas;
  reader.settings = settings;
  reader.status = AnsiReading;
  reader.wrap = true;
  reader.foreground = 7;
  reader.phase = AnsiText;
}

bool AnsiFeed(AnsiReader& r, const uint8_t* bytes, size_t count) {
  if (r.status != AnsiReading) return false;
  size_t i = 0;
  while (i < count) {
    if (r.phase == AnsiText && Classes.of[bytes[i]] == Glyph) {
      // The common case: a run of glyphs on one line, in one set of colours.
      uint16_t* cells = CursorLine(r);
      if (!cells) {
        r.problem_offset = r.offset + i;
        r.offset += i;
        return false;
      }
      uint32_t* ids = CanvasTrueIds(*r.canvas, r.line);
      const uint16_t attribute = static_cast<uint16_t>(CellAttribute(r) << 8);
      const uint32_t true_ids = CellTrueIds(r);
      const uint32_t last = r.canvas->width - 1;
      r.nul_run = 0;
      do {
        cells[r.column] = bytes[i] | attribute;
        if (ids) ids[r.column] = true_ids;
        ++i;
        if (r.column == last) {
          if (r.wrap) {
            r.column = 0;
            r.line = std::min(r.line + 1, CanvasMaxSide);
            break;
          }
        } else {
          ++r.column;
        }
      } while (i < count && Classes.of[bytes[i]] == Glyph);
      continue;
    }
    if (r.phase == AnsiText && bytes[i] == Escape && i + 1 < count && bytes[i + 1] == '[') {
      r.nul_run = 0;
      StartCsi(r);
      i += 2;
      if (i == count) break;
    }
    if (r.phase == AnsiCsi) {
      i = CsiParameters(r, bytes, i, count);
      if (i == count) break;
      // The common end of a sequence, taken here rather than through the byte's phase.
      const uint8_t final = bytes[i];
      if (final >= 0x40 && final <= 0x7E && final != 'M' && !r.private_mode) {
        r.phase = AnsiText;
        r.nul_run = 0;
        ++i;
        if (!RunSequence(r, final)) {
          r.problem_offset = r.offset + i - 1;
          r.offset += i;
          return false;
        }
        continue;
      }
    }
    const uint8_t b = bytes[i];
    const uint64_t at = r.offset + i;
    ++i;
    bool going = true;
    switch (r.phase) {
      case AnsiText: going = TextByte(r, b, at); break;
      case AnsiEscape: going = EscapeByte(r, b, at); break;
      case AnsiCsi: going = CsiByte(r, b, at); break;
      case AnsiMusic: going = MusicByte(r, b); break;
      case AnsiPcboard: going = PcboardByte(r, b, at); break;
    }
    if (!going) {
      if (r.status == AnsiTooLarge) r.problem_offset = at;
      r.offset += i;
      return false;
    }
  }
  r.offset += count;
  return true;
}
