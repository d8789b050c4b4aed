#pragma once
// The PNG of a picture: 16-colour indexed, 4 bits a pixel, written as its rows are
// rendered. Bands of rows are deflated on their own, by worker threads side by side or
// by the main thread, each unfiltered or with the up filter where that is smaller, and
// joined into one zlib stream (see png_plan.h for how the work is cut).
#include <cstdint>
#include <string>

#include "picture/picture_rows.h"
#include "xb2png/png_output.h"
#include "xb2png/png_plan.h"

struct PngJob {
  PictureRows rows;
  uint32_t first_line;  // picture lines to render
  uint32_t line_count;
  int64_t height;  // pixel rows
  bool fast;       // deflate level 1, rows unfiltered
  PngShape shape;
  PngPlan plan;
};

// What a failed allocation or thread start of the work is said as.
constexpr const char* SystemRefusedMemory = "Insufficient memory: the system refused the memory";
constexpr const char* SystemRefusedThread = "Insufficient memory: the system refused a thread";

// Renders the lines from the picture (positioned at the first) into `out`. Empty on
// success; else the message: a read failure of the picture, memory or a thread the
// system refused, or the output's failure.
std::string WritePicture(const PngJob& job, PngOutput& out);

// The zlib level of the deflated rows.
inline int PngDeflateLevel(const PngJob& job) { return job.fast ? 1 : 9; }
