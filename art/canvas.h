#pragma once
// A picture of text-mode cells as an art reader draws it: as wide as it was started,
// as tall as the lowest line written to. Lines are held in blocks, so a canvas grows
// without copying and holds only the lines reached; a cell never drawn is a blank.
//
// Each cell is a 16-bit word, the character in the low byte and the attribute in the
// high byte, as CompressLine takes them. A cell given a 24-bit colour keeps the
// standard attribute its colour sequences made as well, and in a second plane the ids
// of its 24-bit foreground and background (0 where the standard colour holds): id n is
// entry n - 1 of the canvas's colour table, colours as 6-bit DAC values.
#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t CanvasBlockLines = 256;
constexpr uint16_t CanvasBlankCell = 0x0720;  // a space, light grey on black
constexpr uint32_t CanvasMaxSide = 65535;     // the most columns or lines XBIN holds
constexpr uint32_t CanvasMaxColours = 65535;  // ids of 24-bit colours in one picture

enum CanvasStatus : uint8_t {
  CanvasOk,
  CanvasTooTall,       // a line past CanvasMaxSide written to
  CanvasTooManyCells,  // more cells than the canvas's limit
};

// A 24-bit colour as the DAC holds it: red << 12 | green << 6 | blue, 6 bits each.
constexpr uint32_t DacColour(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} >> 2 << 12 | uint32_t{green} >> 2 << 6 | uint32_t{blue} >> 2;
}

struct Canvas {
  uint32_t width = 0;
  uint32_t height = 0;     // lines written to
  uint64_t max_cells = 0;  // width x lines may not pass it
  CanvasStatus status = CanvasOk;
  std::vector<std::unique_ptr<uint16_t[]>> cells;  // CanvasBlockLines lines a block
  // Only once some cell takes a 24-bit colour: foreground id | background id << 16.
  std::vector<std::unique_ptr<uint32_t[]>> true_ids;
  std::vector<uint32_t> colours;       // the colour table, DacColour values
  std::unique_ptr<uint16_t[]> lookup;  // DacColour value -> id, 0 for none yet
};

// An empty canvas `width` cells wide (1 to CanvasMaxSide) of at most `max_cells` cells.
void CanvasStart(Canvas& canvas, uint32_t width, uint64_t max_cells);

// Where line `line` starts in its block.
inline size_t CanvasLineStart(const Canvas& canvas, uint32_t line) {
  return size_t{line % CanvasBlockLines} * canvas.width;
}

// Makes lines up to `line` part of the canvas: false, with the status set, when that
// would pass a limit.
bool CanvasGrow(Canvas& canvas, uint32_t line);

// Line `line`, made part of the canvas (with every line above it) when it is not yet;
// nullptr, with the status set, when that would pass a limit.
inline uint16_t* CanvasLine(Canvas& canvas, uint32_t line) {
  if (line >= canvas.height && !CanvasGrow(canvas, line)) return nullptr;
  return canvas.cells[line / CanvasBlockLines].get() + CanvasLineStart(canvas, line);
}
// A line already in the canvas (line < height), for readers of the finished picture.
inline const uint16_t* CanvasLineCells(const Canvas& canvas, uint32_t line) {
  return canvas.cells[line / CanvasBlockLines].get() + CanvasLineStart(canvas, line);
}

// The id plane of a line already in the canvas: nullptr until the first 24-bit colour.
inline uint32_t* CanvasTrueIds(Canvas& canvas, uint32_t line) {
  if (canvas.true_ids.empty()) return nullptr;
  return canvas.true_ids[line / CanvasBlockLines].get() + CanvasLineStart(canvas, line);
}
inline const uint32_t* CanvasTrueIdsOfLine(const Canvas& canvas, uint32_t line) {
  if (canvas.true_ids.empty()) return nullptr;
  return canvas.true_ids[line / CanvasBlockLines].get() + CanvasLineStart(canvas, line);
}
inline bool CanvasHasTrueColour(const Canvas& canvas) { return canvas.lookup != nullptr; }
// The id of a 24-bit colour, entered in the table when new; the nearest entry's id once
// the table is full. Makes the id plane when it is the first.
uint16_t CanvasColourId(Canvas& canvas, uint32_t dac_colour);
