#pragma once
// Small XBIN pictures built byte by byte, and the viewer run on them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/test_support.h"

struct TestPicture {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t fontsize = 16;
  uint8_t flags = 0;
  std::vector<uint8_t> palette;  // written when not empty
  std::vector<uint8_t> font;     // written when not empty
  std::vector<uint8_t> image;    // raw image data, compressed or not
};

std::vector<uint8_t> XbinBytes(const TestPicture& picture);

// One line of cells (character, attribute pairs) as literal runs of up to 64 cells.
void AppendLiteralRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& cells);

// The cell (character, attribute) at a picture position: distinct enough that a wrong
// line or column shows.
uint8_t PatternChar(int line, int column);
uint8_t PatternAttr(int line, int column);
std::vector<uint8_t> PatternLine(int line, int width);
// A picture of pattern lines, stored uncompressed, in the default palette and font.
TestPicture PatternPicture(uint16_t width, uint16_t height);

// An own palette of distinct colours, one component rising with the index so that
// neighbours differ, and an own font of distinct glyph rows.
std::vector<uint8_t> OwnPalette();
uint8_t GlyphRow(int glyph, int y);
std::vector<uint8_t> OwnFont(int fontsize, int chars);

// A 6-bit DAC value as the 8-bit screen value.
uint32_t Rgb(const uint8_t* dac);

// The snapshots a run left in `dir`, one per key wait, in the order they were taken.
std::vector<RgbImage> Snapshots(const std::string& dir);

// Runs the viewer headless in `dir` with the given arguments after --display=none.
RunResult RunVistrel(const TempDir& dir, const std::vector<std::string>& arguments);

// The console's standard output form of code page 437 text.
std::string Utf8FromCp437(const std::string& text);

// Standard output without the four banner lines.
std::string AfterBanner(const std::string& out);

// The lines of the report for a picture, joined with LF.
std::string JoinLines(const std::vector<std::string>& lines);

// The closing lines of the check, the menu prompt with an Esc echo, and shutdown.
std::string ClosingAndMenuEsc();
