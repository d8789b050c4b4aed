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

// A full table gives a new colour the id of one near it: an entered colour at most two
// steps away on each component, else the nearest of a sample of the table, so that no
// input costs more than a bounded search for each colour.
uint16_t NearestId(const Canvas& canvas, uint32_t colour) {
  constexpr int Reach = 2;
  constexpr size_t Samples = 256;
  uint16_t best = 0;
  int best_distance = 1 << 30;
  const int red = static_cast<int>(colour >> 12), green = static_cast<int>(colour >> 6 & 63),
            blue = static_cast<int>(colour & 63);
  for (int r = std::max(red - Reach, 0); r <= std::min(red + Reach, 63); ++r) {
    for (int g = std::max(green - Reach, 0); g <= std::min(green + Reach, 63); ++g) {
      for (int b = std::max(blue - Reach, 0); b <= std::min(blue + Reach, 63); ++b) {
        const auto near = static_cast<uint32_t>(r << 12 | g << 6 | b);
        const uint16_t id = canvas.lookup[near];
        if (id != 0 && Distance(near, colour) < best_distance) {
          best = id;
          best_distance = Distance(near, colour);
        }
      }
    }
  }
  if (best != 0) return best;
  const size_t step = canvas.colours.size() / Samples;
  for (size_t i = 0; i < canvas.colours.size(); i += step) {
    if (Distance(canvas.colours[i], colour) < best_distance) {
      best = static_cast<uint16_t>(i + 1);
      best_distance = Distance(canvas.colours[i], colour);
    }
  }
  return best;
}

}  // namespace

void CanvasStart(Canvas& canvas, uint32_t width, uint64_t max_cells) {
  canvas = Canvas{};
  canvas.width = width;
  canvas.max_cells = max_cells;
}

bool CanvasGrow(Canvas& canvas, uint32_t line) {
  if (line >= CanvasMaxSide) {
    canvas.status = CanvasTooTall;
    return false;
  }
  if (uint64_t{line + 1} * canvas.width > canvas.max_cells) {
    canvas.status = CanvasTooManyCells;
    return false;
  }
  while (canvas.cells.size() * CanvasBlockLines <= line) {
    // Left uninitialised, filled at once (the web build's C++ library has no
    // make_unique_for_overwrite).
    canvas.cells.push_back(std::unique_ptr<uint16_t[]>(new uint16_t[BlockCells(canvas)]));
    FillBlank(canvas.cells.back().get(), BlockCells(canvas));
    if (canvas.lookup) AddIdBlock(canvas);
  }
  canvas.height = line + 1;
  return true;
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
