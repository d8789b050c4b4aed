#pragma once
// How a PNG's pixel rows are deflated: in bands, each on its own (no history from the
// band before), so that threads can take them side by side; the filters a band is tried
// with; the threads; and the memory all of it takes, held to a budget whatever the
// picture's width, height and scale.
#include <cstdint>
#include <string>

struct PngShape {
  int64_t row_bytes;  // a packed row, without its filter byte
  int64_t line_rows;  // pixel rows of one picture line: character height x scale
  int64_t lines;      // picture lines rendered
  int64_t columns;    // cells a line
  int64_t dot_bytes;  // the renderer's scratch for a row
};

struct PngPlan {
  // Pixel rows a band: whole lines (band_lines of them), or, for lines too large for
  // one band, a part of a line.
  int64_t band_rows;
  int64_t band_lines;
  int64_t bands;
  int filters;    // 1: rows unfiltered; 2: the up filter tried as well, the smaller kept
  int workers;    // threads beside the main one; 0: the main thread deflates every band
  int ring;       // bands held at once
  int64_t bytes;  // the memory the plan takes, the picture's source aside
};

// The stack of a worker thread: it renders and deflates a row at a time, and so needs
// little; a small one keeps many threads within an address-space limit.
constexpr int64_t WorkerStackBytes = int64_t{1} << 20;

// What a band covers: its pixel rows and the picture lines they come from.
struct BandSpan {
  int64_t first_row;
  int64_t rows;
  int64_t first_line;  // counted from the first line rendered
  int64_t lines;
};

// Plans the work on `jobs` threads (1: the main thread alone) at deflate level 1 when
// `fast`, else 9, in `budget` bytes, of which the picture's source already holds
// `source_bytes`. Empty when it fits, else the message.
std::string PlanPng(const PngShape& shape, bool fast, int jobs, int64_t budget,
                    int64_t source_bytes, PngPlan& plan);
BandSpan BandSpanOf(const PngPlan& plan, const PngShape& shape, int64_t band);

// The room a band's deflated rows may take, at worst (rows that do not compress).
int64_t DeflatedBound(int64_t raw_bytes);
