#include "art/canvas.h"

#include <algorithm>

namespace {

constexpr uint32_t ColourValues = uint32_t{1} << 18;  // every DacColour value

void FillBlank(uint16_t* cells, size_t count) { std::fill(cells, cells + count, CanvasBlankCell); }

size_t BlockCells(const Canvas& canvas) { return size_t{CanvasBlockLines} * canvas.width; }

void AddIdBlock(Canvas& canvas) {
  canvas.true_ids.push_back(std::make_unique<uint32_t[]>(BlockCells(canvas)));
}

int Distance(uint32_t a, uint32_t b) {
  const int red = static_cast<int>(a >> 12 & 63) - static_cast<int>(b >> 12 & 63);
  const int green = static_cast<int>(a >> 6 & 63) - static_cast<int>(b >> 6 & 63);
  const int blue = static_cast<int>(a & 63) - static_cast<int>(b & 63);
  return red * red + green * green + blue * blue;
}

uint16_t NearestId(const Canvas& canvas, uint32_t colour) {
  size_t best = 0;
  for (size_t i = 1; i < canvas.colours.size(); ++i) {
    if (Distance(canvas.colours[i], colour) < Distance(canvas.colours[best], colour)) best = i;
  }
  return static_cast<uint16_t>(best + 1);
}

}  // namespace

void CanvasStart(Canvas& canvas, uint32_t width, uint64_t max_cells) {
  canvas = Canvas{};
  canvas.width = width;
  canvas.max_cells = max_cells;
}

uint16_t* CanvasLine(Canvas& canvas, uint32_t line) {
  if (line >= canvas.height) {
    if (line >= CanvasMaxSide) {
      canvas.status = CanvasTooTall;
      return nullptr;
    }
    if (uint64_t{line + 1} * canvas.width > canvas.max_cells) {
      canvas.status = CanvasTooManyCells;
      return nullptr;
    }
    while (canvas.cells.size() * CanvasBlockLines <= line) {
      canvas.cells.push_back(std::make_unique_for_overwrite<uint16_t[]>(BlockCells(canvas)));
      FillBlank(canvas.cells.back().get(), BlockCells(canvas));
      if (canvas.lookup) AddIdBlock(canvas);
    }
    canvas.height = line + 1;
  }
  return canvas.cells[line / CanvasBlockLines].get() +
         size_t{line % CanvasBlockLines} * canvas.width;
}

const uint16_t* CanvasLineCells(const Canvas& canvas, uint32_t line) {
  return canvas.cells[line / CanvasBlockLines].get() +
         size_t{line % CanvasBlockLines} * canvas.width;
}

bool CanvasHasTrueColour(const Canvas& canvas) { return canvas.lookup != nullptr; }

uint32_t* CanvasTrueIds(Canvas& canvas, uint32_t line) {
  if (canvas.true_ids.empty()) return nullptr;
  return canvas.true_ids[line / CanvasBlockLines].get() +
         size_t{line % CanvasBlockLines} * canvas.width;
}

const uint32_t* CanvasTrueIdsOfLine(const Canvas& canvas, uint32_t line) {
  if (canvas.true_ids.empty()) return nullptr;
  return canvas.true_ids[line / CanvasBlockLines].get() +
         size_t{line % CanvasBlockLines} * canvas.width;
}

uint16_t CanvasColourId(Canvas& canvas, uint32_t dac_colour) {
  if (!canvas.lookup) {
    canvas.lookup = std::make_unique<uint16_t[]>(ColourValues);
    while (canvas.true_ids.size() < canvas.cells.size()) AddIdBlock(canvas);
  }
  uint16_t& id = canvas.lookup[dac_colour];
  if (id != 0) return id;
  if (canvas.colours.size() < CanvasMaxColours) {
    canvas.colours.push_back(dac_colour);
    id = static_cast<uint16_t>(canvas.colours.size());
  } else {
    id = NearestId(canvas, dac_colour);
  }
  return id;
}
