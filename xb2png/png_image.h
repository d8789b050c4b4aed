#pragma once
// The PNG of a picture: 16-colour indexed, 4 bits a pixel, no filtering, written as its
// rows are rendered. One thread writes through libpng's row interface; several render
// and deflate bands of lines side by side and join them into one zlib stream.
#include <cstdint>
#include <string>

#include "picture/picture_rows.h"
#include "xb2png/png_output.h"

struct PngJob {
  PictureRows rows;
  uint32_t first_line;  // picture lines to render
  uint32_t line_count;
  int64_t height;  // pixel rows
  int jobs;        // threads
};

// Renders the lines from the picture (positioned at the first) into `out`. Empty on
// success; else the message: a read failure of the picture, or the output's failure.
std::string WritePictureSequentially(const PngJob& job, PngOutput& out);
std::string WritePictureInBands(const PngJob& job, PngOutput& out);

// Shared by both: the zlib level, and the signature, header and palette written with
// libpng; false when libpng refuses them.
constexpr int PngDeflateLevel = 1;
