#pragma once
// The adapter's frame in a terminal that takes images (kitty graphics, sixel, iTerm2
// inline images), scaled by a whole factor to the terminal's pixel size (or down to it,
// keeping the aspect), or drawn with chafa's symbols in character cells.
// - Kitty and iTerm2 images are sent as PNG: chafa sends raw pixels, 6 MB a frame at
//   1440x800, which no terminal link takes in time; the PNG is about 130 KB.
// - Sixel frames of at most 256 colours (all but frames shrunk by averaging) are written
//   with a register for each colour: chafa makes a palette for each image, which alone
//   costs more than the whole frame may take. Frames of more colours go through chafa,
//   which finds them a palette of 256.
#include <chafa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/display_options.h"
#include "frontend/terminal/sixel_image.h"
#include "frontend/terminal/terminal_colours.h"
#include "pc/render/render.h"

struct TerminalGeometry {
  int columns = 0;
  int rows = 0;
  int pixel_width = 0;  // the text area in pixels, 0 when the terminal does not tell
  int pixel_height = 0;
};

// No image is made larger than this either way, whatever the terminal's size: a
// 720x400 frame still fills a 7680x4320 screen eleven times over.
constexpr int LargestImageSide = 8192;

// Whether a text area of `columns` x `rows` cells can be `pixel_width` x `pixel_height`
// pixels: each cell at least a pixel, and at most LargestCell, each way. A terminal
// (or a kernel's window size) that tells another size is taken as not telling.
constexpr int LargestCell = 256;
bool PlausiblePixels(int columns, int rows, int pixel_width, int pixel_height);

// Where the frame goes: `width` x `height` pixels at the top left of `columns` x `rows`
// cells of `cell_width` x `cell_height` pixels, the rest black.
struct ImagePlacement {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
  int cell_width = 0;
  int cell_height = 0;
  bool operator==(const ImagePlacement&) const = default;
};

struct TerminalImage {
  TerminalGraphics mode = TerminalGraphics::Kitty;  // Kitty, Sixel, Iterm or Symbols
  ColourDepth depth = ColourDepth::TrueColour;
  int max_width = 0;  // the largest image the terminal shows, 0 for no limit
  int max_height = 0;
  ChafaTermInfo* info = nullptr;
  ChafaCanvas* canvas = nullptr;  // made for `placement` when first needed
  ImagePlacement placement;
  int source_width = 0;  // the size of the scaled image padded to the canvas (not for sixel)
  int source_height = 0;
  Frame scaled;              // the scaled frame, padded to the canvas
  std::vector<uint8_t> png;  // kitty and iTerm2: the scaled frame as PNG
  std::vector<uint8_t> rgb;  // chafa's: the scaled frame as packed RGB
  SixelWork sixel;
  bool kitty_sent = false;   // kitty images were sent, which the restore sequence removes
  bool shown_valid = false;  // `shown` is what the terminal shows (cells drawn since: false)
  Frame shown;
  TerminalGeometry shown_geometry;  // the terminal `shown` was drawn for
};

// The placement of a frame in a pixel mode: the largest whole factor that fits, or the
// largest size that fits when the frame is bigger than the terminal (or than
// `max_width` x `max_height`, when not 0, or than LargestImageSide). `reserve_last_row`
// keeps the bottom row free, for protocols that move the cursor below the image.
ImagePlacement PlaceFrame(int frame_width, int frame_height, const TerminalGeometry& terminal,
                          int max_width, int max_height, bool reserve_last_row);

// The frame scaled to `width` x `height` at the top left of an `out_width` x
// `out_height` frame, the rest black: whole factors repeat pixels, other sizes take the
// mean of the pixels each one covers.
void ScaleFrame(const Frame& frame, int width, int height, int out_width, int out_height,
                Frame& out);

// Sets up chafa for `mode` with the terminal's sequences from `environment`.
void OpenTerminalImage(TerminalImage& image, TerminalGraphics mode, ColourDepth depth,
                       const std::vector<std::string>& environment);
void CloseTerminalImage(TerminalImage& image);

// Appends what brings the terminal to `frame`, drawn from its top left: nothing when it
// shows that frame already at the same terminal size, else the image, earlier images
// removed, on a cleared screen when `full`, when the terminal's or the frame's size
// changed or when cells were drawn since. `frame` becomes `image.shown` (the two are swapped).
void AppendTerminalFrame(TerminalImage& image, Frame& frame, const TerminalGeometry& terminal,
                         bool full, std::string& out);

// What the terminal is sent once before images (and undone by the restore sequence).
std::string TerminalImageSetUp(const TerminalImage& image);
std::string TerminalImageRestore(const TerminalImage& image);
