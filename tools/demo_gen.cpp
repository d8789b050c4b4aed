// Writes the project's demo picture: a landscape under a framed "XBIN" title, 160 x 60
// cells, with its own 16 colours and its own 8 x 16 font, compressed line by line.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bufile/buffered_file.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "xbin/compress_line.h"
#include "xbin/xbin_format.h"

namespace {

// The drawing functions place most shapes at fixed rows and columns (ground from row 34, captions
// on row 58, sun around column 128), so a change of size needs those numbers changed too.
constexpr int Width = 160;
constexpr int Height = 60;
constexpr int GlyphBytes = 16;

// Glyph codes, at their code page 437 places so the picture reads sensibly anywhere.
enum : uint8_t {
  // No glyph is ever set for this code: it shows as empty because Font starts out all zero.
  Blank = 32,
  Star = 15,
  Tree = 6,
  Wave = 247,
  Light = 176,
  Medium = 177,
  Dark = 178,
  Full = 219,
  LowerHalf = 220,
  UpperHalf = 223,
  Horizontal = 205,
  Vertical = 186,
  TopLeft = 201,
  TopRight = 187,
  BottomLeft = 200,
  BottomRight = 188,
};

// 6-bit red, green, blue: night sky to horizon, sun, mountains, snow, greens, water.
constexpr uint8_t Palette[PaletteSize] = {
    0, 0,  0, 2,  4,  18, 10, 20, 44, 28, 40, 58, 58, 40, 30, 63, 58, 20, 22, 18, 30, 60, 60, 63,
    4, 20, 6, 12, 38, 10, 30, 52, 18, 6,  22, 40, 34, 54, 60, 30, 18, 8,  56, 10, 12, 63, 48, 8};

// Letters and digits as 5 x 7 dot patterns, drawn here for this picture.
struct Letter {
  char name;
  // Seven rows from the top, each of exactly five characters; only '#' sets a dot. SetLetterGlyph
  // and DrawTitle both index these strings without looking at their length.
  const char* rows[7];
};
constexpr Letter Letters[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", "..#..", "..#..", ".#..."}},
};

// The match is exact and the table holds capitals only, so 'a' gives null even though BuildFont
// fills a glyph for it.
const Letter* FindLetter(char c) {
  for (const Letter& letter : Letters) {
    if (letter.name == c) return &letter;
  }
  return nullptr;
}

// One byte a scan line, highest bit leftmost, glyph after glyph in code order. Codes that
// BuildFont leaves out stay blank. WritePicture writes the whole array as the font block, so its
// size must agree with the header's fontsize and with the 256 glyphs meant by leaving Chars512Flag
// out.
uint8_t Font[256 * GlyphBytes];

// The array reference lets only 16-line glyphs through, and a uint8_t code cannot pass the end of
// Font: code 219 starts at byte 3504, code 255 at 4080.
void SetGlyph(uint8_t code, const uint8_t (&rows)[GlyphBytes]) {
  std::memcpy(Font + code * GlyphBytes, rows, GlyphBytes);
}

// Each dot of a 5 x 7 letter becomes one pixel wide and two high, inset by one.
void SetLetterGlyph(uint8_t code, const Letter& letter) {
  uint8_t rows[GlyphBytes] = {};
  for (int y = 0; y < 7; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 5; ++x) {
      // Column 0 lands on bit 6 and column 4 on bit 2, which leaves one empty dot on the left and
      // two on the right to part neighbouring letters. The row ".###." becomes 0x38.
      if (letter.rows[y][x] == '#') bits = static_cast<uint8_t>(bits | (0x40 >> x));
    }
    rows[1 + 2 * y] = bits;
    rows[2 + 2 * y] = bits;
  }
  SetGlyph(code, rows);
}

// Two vertical strokes at dots 2 and 5, two horizontal at scan lines 6 and 9.
void SetBoxGlyphs() {
  uint8_t horizontal[GlyphBytes] = {};
  horizontal[6] = horizontal[9] = 0xFF;
  SetGlyph(Horizontal, horizontal);
  uint8_t vertical[GlyphBytes];
  std::memset(vertical, 0x24, GlyphBytes);
  SetGlyph(Vertical, vertical);
  uint8_t top_left[GlyphBytes] = {0,    0,    0,    0,    0,    0,    0x3F, 0x20,
                                  0x20, 0x27, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24};
  uint8_t top_right[GlyphBytes] = {0,    0,    0,    0,    0,    0,    0xFC, 0x04,
                                   0x04, 0xE4, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24};
  uint8_t bottom_left[GlyphBytes] = {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x27, 0x20,
                                     0x20, 0x3F, 0,    0,    0,    0,    0,    0};
  uint8_t bottom_right[GlyphBytes] = {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0xE4, 0x04,
                                      0x04, 0xFC, 0,    0,    0,    0,    0,    0};
  SetGlyph(TopLeft, top_left);
  SetGlyph(TopRight, top_right);
  SetGlyph(BottomLeft, bottom_left);
  SetGlyph(BottomRight, bottom_right);
}

void SetShadeGlyphs() {
  // The two bytes alternate by scan line and set 2, 4 or 6 dots of every 8: a quarter, a half and
  // three quarters. Both the 8 dots and the 16 lines are whole periods, so the pattern runs on
  // across cell borders without a seam.
  const uint8_t patterns[3][2] = {{0x88, 0x22}, {0xAA, 0x55}, {0x77, 0xDD}};
  const uint8_t codes[3] = {Light, Medium, Dark};
  for (int s = 0; s < 3; ++s) {
    uint8_t rows[GlyphBytes];
    for (int y = 0; y < GlyphBytes; ++y) rows[y] = patterns[s][y % 2];
    SetGlyph(codes[s], rows);
  }
  uint8_t full[GlyphBytes];
  std::memset(full, 0xFF, GlyphBytes);
  SetGlyph(Full, full);
  uint8_t lower[GlyphBytes] = {};
  std::memset(lower + 8, 0xFF, 8);
  SetGlyph(LowerHalf, lower);
  uint8_t upper[GlyphBytes] = {};
  std::memset(upper, 0xFF, 8);
  SetGlyph(UpperHalf, upper);
}

void BuildFont() {
  for (const Letter& letter : Letters) {
    SetLetterGlyph(static_cast<uint8_t>(letter.name), letter);
    // Small letters get the capitals' shapes at their own codes, so 'Q' at 81 is also drawn at
    // 113. Digits and punctuation have just the one code.
    if (letter.name >= 'A' && letter.name <= 'Z') {
      SetLetterGlyph(static_cast<uint8_t>(letter.name - 'A' + 'a'), letter);
    }
  }
  SetShadeGlyphs();
  SetBoxGlyphs();
  SetGlyph(Star, {0, 0, 0, 0, 0, 0x10, 0x10, 0x7C, 0x10, 0x10, 0, 0, 0, 0, 0, 0});
  SetGlyph(Tree,
           {0, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0x38, 0x7C, 0xFE, 0xFE, 0x10, 0x10, 0x10, 0, 0});
  SetGlyph(Wave, {0, 0, 0, 0, 0x62, 0x94, 0x08, 0, 0, 0x31, 0x4A, 0x84, 0, 0, 0, 0});
}

// Row by row from the top, each cell with its character in the low byte and its attribute in the
// high byte, the form CompressLine is given. Later drawing simply overwrites earlier drawing.
uint16_t Cells[Height][Width];

// Cells outside the picture are dropped, so callers may let shapes run over an edge. Colours must
// be 0 to 15, as the background goes into the attribute's upper four bits: Full in 5 on 5 is
// stored as 0x55DB.
void Put(int x, int y, uint8_t code, uint8_t foreground, uint8_t background) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;
  Cells[y][x] = static_cast<uint16_t>(code | (foreground | background << 4) << 8);
}

void Write(int x, int y, std::string_view text, uint8_t foreground, uint8_t background) {
  for (char c : text) Put(x++, y, static_cast<uint8_t>(c), foreground, background);
}

// Night blue at the top through lighter bands to a warm horizon, with a few stars.
void DrawSky() {
  struct Band {
    // Inclusive. The bands must be in rising order and the last must reach row 23, because the
    // search in DrawSky stops only at a band that covers the row: row 10 passes 5 and 9 and takes
    // the band ending at 13.
    int last_row;
    uint8_t code, foreground, background;
  };
  constexpr Band Bands[] = {{5, Blank, 1, 1}, {9, Light, 2, 1},  {13, Medium, 2, 1},
                            {16, Dark, 2, 1}, {20, Light, 3, 2}, {23, Medium, 4, 3}};
  for (int y = 0; y < 24; ++y) {
    const Band* band = Bands;
    while (y > band->last_row) ++band;
    for (int x = 0; x < Width; ++x) Put(x, y, band->code, band->foreground, band->background);
  }
  // As 37 and 160 share no factor, the 40 stars fall in 40 different columns. Their rows are 0 to
  // 8, where the bands all have background 1, so a star's background of 1 blends in. Star 4 is at
  // column 159, row 7.
  for (int i = 0; i < 40; ++i) Put((i * 37 + 11) % Width, (i * 13) % 9, Star, 7, 1);
}

void DrawSun() {
  const int cx = 128, cy = 12;
  for (int y = cy - 6; y <= cy + 6; ++y) {
    for (int x = cx - 12; x <= cx + 12; ++x) {
      // A cell is 8 dots wide and 16 high, so horizontal distance counts half to make the disc
      // round. On row 12 the full cells reach 9 columns from the centre and the shaded rim covers
      // the 10th and 11th; the loops' limits of 12 and 6 enclose both.
      const double d = std::hypot((x - cx) / 2.0, y - cy);
      if (d <= 4.5) Put(x, y, Full, 5, 5);
      else if (d <= 5.5) Put(x, y, Medium, 5, 3);
    }
  }
}

void DrawMountains() {
  for (int x = 0; x < Width; ++x) {
    // The sines keep the ridge between rows 9 and 23. The sky ends at row 23 and each column is
    // filled from below its ridge to row 33, so no cell is left undrawn above the ground. At
    // column 0 the height is cut to 7 and the ridge is row 14.
    const int ridge = 21 - static_cast<int>(5 + 4 * std::sin(x / 9.0) + 3 * std::sin(x / 4.3 + 1));
    Put(x, ridge, LowerHalf, 6, 3);
    for (int y = ridge + 1; y < 34; ++y) {
      // Snow lies at most two rows deep under the ridge and never below row 16: a ridge at 14 has
      // it on rows 15 and 16, one at 15 on row 16 alone, one at 16 or lower has none.
      const bool snow = y < 17 && y <= ridge + 2;
      Put(x, y, snow ? Full : Dark, snow ? 7 : 6, 0);
    }
  }
}

void DrawGround() {
  for (int y = 34; y < Height; ++y) {
    // The left bank swings between columns 30 and 50; on row 34 the water covers columns 47 to 52.
    // It is tested before the trees, so none stands in the river.
    const int river = 40 + static_cast<int>(10 * std::sin(y / 4.0));
    for (int x = 0; x < Width; ++x) {
      if (x >= river && x < river + 6) {
        // Along a row the remainder comes back to 0 every 23 columns, and one row down the trees
        // move 5 columns right. Row 34 has them at columns 9, 32, 55 and so on.
        Put(x, y, Wave, 12, 11);
      } else if ((x * 7 + y * 11) % 23 == 0) {
        Put(x, y, Tree, 10, 8);
      } else {
        Put(x, y, Medium, 9, 8);
      }
    }
  }
}

// "XBIN" in big block letters, each dot two cells wide, inside a double frame.
void DrawTitle() {
  const int left = 6, top = 2, right = left + 53, bottom = top + 10;
  // The box is cleared first, as sky and stars are already there and the letters fill only their
  // own dots.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Put(x, y, Blank, 0, 0);
  }
  for (int x = left + 1; x < right; ++x) {
    Put(x, top, Horizontal, 15, 0);
    Put(x, bottom, Horizontal, 15, 0);
  }
  for (int y = top + 1; y < bottom; ++y) {
    Put(left, y, Vertical, 15, 0);
    Put(right, y, Vertical, 15, 0);
  }
  Put(left, top, TopLeft, 15, 0);
  Put(right, top, TopRight, 15, 0);
  Put(left, bottom, BottomLeft, 15, 0);
  Put(right, bottom, BottomRight, 15, 0);
  // Each character must be in Letters, since the result of FindLetter is used at once.
  const char* title = "XBIN";
  for (int i = 0; i < 4; ++i) {
    const Letter& letter = *FindLetter(title[i]);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (letter.rows[y][x] != '#') continue;
        // A letter is 10 cells wide and the next starts 12 further on, a gap of two. The four
        // cover columns 10 to 55 and rows 4 to 10, which leaves three blank columns and one blank
        // row inside the frame on every side.
        const int cx = left + 4 + i * 12 + 2 * x;
        Put(cx, top + 2 + y, Full, 14, 0);
        Put(cx + 1, top + 2 + y, Full, 14, 0);
      }
    }
  }
}

void DrawCaptions() {
  // Text may use only characters that BuildFont gives a glyph, or blanks; others would show as
  // empty cells. The two captions take columns 3 to 50 and 96 to 133, and Write does not wrap, so
  // longer text would run into its neighbour or be cut at the edge.
  Write(3, 58, " XBIN TOOLSET DEMO - SCROLL WITH THE ARROW KEYS ", 7, 13);
  Write(96, 58, " 160 X 60 CELLS, OWN FONT AND PALETTE ", 7, 13);
}

void WritePicture(const char* name) {
  BufferedFile out{};
  BfCreate(out, name);
  if (out.Status != BfOk) FatalError("Error creating demo file");
  XbinHeader header = XbinHeaderBlank();
  header.width = Width;
  header.height = Height;
  header.fontsize = GlyphBytes;
  // The flags must match what follows: the palette, then the font, then compressed lines.
  // NonBlinkFlag is needed because the ground, river and captions have backgrounds 8, 11 and 13,
  // whose top bit would otherwise mean blinking.
  header.flags = PaletteFlag | FontFlag | CompressFlag | NonBlinkFlag;
  uint8_t raw[XbinHeaderSize];
  XbinHeaderEncode(header, raw);
  BfWrite(out, raw, XbinHeaderSize);
  BfWrite(out, Palette, PaletteSize);
  BfWrite(out, Font, sizeof Font);
  if (out.Status != BfOk) FatalError("Error Writing File");
  // Each row is compressed by itself, from the top down, so no run crosses from one line into the
  // next.
  for (const auto& line : Cells) CompressLine(out, line, Width);
  BfClose(out);
  // Checked again after closing, so that a failure in the lines or in the close itself does not
  // pass for a finished picture.
  if (out.Status != BfOk) FatalError("Error Writing File");
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramIdentity({"demo_gen", "demo_gen: aborted.", 2});
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_gen OUTPUT.xb\n");
    return 1;
  }
  BuildFont();
  // Back to front, since each step overwrites the cells under it: the mountains must follow the
  // sun to hide its lower part, and the title and captions come last to stay whole. BuildFont
  // touches only Font and just has to run before WritePicture.
  DrawSky();
  DrawSun();
  DrawMountains();
  DrawGround();
  DrawTitle();
  DrawCaptions();
  WritePicture(argv[1]);
  ExitProgram(0);
}
