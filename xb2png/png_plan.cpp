#include "xb2png/png_plan.h"

#include <zlib.h>

#include <algorithm>

#include "xb2png/png_output.h"

namespace {

// Raw bytes a band aims at: enough that starting again without history costs little.
constexpr int64_t BandBytes = int64_t{1} << 20;
constexpr int64_t DeflateWindow = int64_t{1} << 15;
// zlib's own count for a 32 KiB window and memLevel 8 (window, hash chains, pending
// symbols), with room for its state.
constexpr int64_t DeflateStateBytes = (int64_t{1} << 18) + (int64_t{1} << 13);

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Bands of whole lines as near BandBytes as they come, or parts of one line.
void ChooseBands(const PngShape& shape, int64_t band_rows, PngPlan& plan) {
  if (band_rows >= shape.line_rows) {
    plan.band_lines = std::clamp<int64_t>(band_rows / shape.line_rows, 1, shape.lines);
    plan.band_rows = plan.band_lines * shape.line_rows;
    plan.bands = CeilDiv(shape.lines, plan.band_lines);
  } else {
    plan.band_lines = 1;
    plan.band_rows = std::max<int64_t>(band_rows, 1);
    plan.bands = shape.lines * CeilDiv(shape.line_rows, plan.band_rows);
  }
}

int64_t PlanBytes(const PngShape& shape, const PngPlan& plan) {
  const int64_t row = shape.row_bytes + 1;
  const int64_t band =
      plan.band_lines * 2 * shape.columns + plan.filters * DeflatedBound(plan.band_rows * row);
  const int64_t deflater = DeflateStateBytes + shape.dot_bytes + 3 * row;
  const int64_t main = static_cast<int64_t>(PngOutputBufferBytes) + 2 * shape.columns +
                       (plan.workers == 0 ? deflater : 0);
  return main + plan.workers * (deflater + WorkerStackBytes) + plan.ring * band;
}

void ChooseThreads(int jobs, PngPlan& plan) {
  const int64_t tasks = plan.bands * plan.filters;
  plan.workers = static_cast<int>(std::min<int64_t>(jobs, tasks));
  // One worker would only wait beside a main thread that waits for it.
  if (plan.workers == 1) plan.workers = 0;
}

void ChooseRing(PngPlan& plan) {
  // Each worker's band being deflated, and as many waiting to be written.
  const int64_t bands_at_work = CeilDiv(plan.workers, plan.filters);
  plan.ring =
      static_cast<int>(plan.workers == 0 ? 1 : std::min<int64_t>(2 * bands_at_work, plan.bands));
}

std::string SizeText(int64_t bytes) {
  if (bytes < int64_t{1} << 20) return std::to_string(CeilDiv(bytes, int64_t{1} << 10)) + "K";
  return std::to_string(CeilDiv(bytes, int64_t{1} << 20)) + "M";
}

}  // namespace

int64_t DeflatedBound(int64_t raw_bytes) {
  // Stored blocks at worst, with the zlib header and trailer and the sync flush's block.
  return static_cast<int64_t>(compressBound(static_cast<uLong>(raw_bytes))) + 16;
}

std::string PlanPng(const PngShape& shape, bool fast, int jobs, int64_t budget,
                    int64_t source_bytes, PngPlan& plan) {
  plan = PngPlan{};
  const int64_t row = shape.row_bytes + 1;
  ChooseBands(shape, std::max<int64_t>(BandBytes / row, 1), plan);
  // Where a line's rows fill more than half the window, the row of the line above is out
  // of reach or nearly so, and the row just above is the better likeness: the up filter
  // is tried as well.
  const bool try_up = !fast && shape.line_rows * row > DeflateWindow / 2;
  plan.filters = try_up && plan.band_rows >= 2 ? 2 : 1;
  ChooseThreads(jobs, plan);
  const int64_t room = budget - source_bytes;
  for (;;) {
    ChooseRing(plan);
    plan.bytes = PlanBytes(shape, plan);
    if (plan.bytes <= room) return {};
    // Fewer threads first, the bands' size (and so the PNG's bytes) kept; then smaller
    // bands, down to a row each.
    if (plan.workers > 0) {
      --plan.workers;
      if (plan.workers == 1) plan.workers = 0;
    } else if (plan.band_rows > 1) {
      ChooseBands(shape, plan.band_lines > 1 ? plan.band_rows / 2 : CeilDiv(plan.band_rows, 2),
                  plan);
      if (plan.band_rows < 2) plan.filters = 1;
    } else {
      return "Insufficient memory: the picture needs " + SizeText(plan.bytes + source_bytes) +
             " to render, more than --memory=" + SizeText(budget) + " gives";
    }
  }
}

BandSpan BandSpanOf(const PngPlan& plan, const PngShape& shape, int64_t band) {
  if (plan.band_rows >= shape.line_rows) {
    const int64_t first_line = band * plan.band_lines;
    const int64_t lines = std::min(plan.band_lines, shape.lines - first_line);
    return {first_line * shape.line_rows, lines * shape.line_rows, first_line, lines};
  }
  const int64_t parts = CeilDiv(shape.line_rows, plan.band_rows);
  const int64_t line = band / parts;
  const int64_t start = band % parts * plan.band_rows;
  return {line * shape.line_rows + start, std::min(plan.band_rows, shape.line_rows - start), line,
          1};
}
