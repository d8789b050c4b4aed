#pragma once
// Helpers for the PNG renderer's tests: pictures with runs of every kind, own fonts and
// palettes, running the renderer and the viewer, and renders read back as pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "viewer/xbin_fixture.h"

// Cells of one line: stretches of equal cells, equal characters, equal attributes and
// single cells, some with attribute bit 7; `seed` varies the picture.
std::vector<uint8_t> ArtLine(int line, int width, int seed);

// One line of cells as runs of every kind (equal cells, characters or attributes, else
// literal cells), at most 64 cells a run.
void AppendRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& cells);

// A picture of ArtLine lines: compressed with AppendRuns when CompressFlag is in
// `flags`; with an own palette and font when their flags are.
TestPicture ArtPicture(int width, int height, uint8_t fontsize, uint8_t flags, int seed);

// `xb2png` with `args` in `dir`.
RunResult RunXb2png(const TempDir& dir, const std::vector<std::string>& args,
                    RunOptions options = {});

// The PNG at `path`, or a failure of the test.
RgbImage ReadRender(const std::string& path);

// The first pixel where `crop` differs from `image` at offset (x, y), as text; empty
// when every pixel is equal.
std::string FirstDifference(const RgbImage& image, int x, int y, const RgbImage& crop, int width,
                            int height);
