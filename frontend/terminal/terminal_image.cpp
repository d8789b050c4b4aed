#include "frontend/terminal/terminal_image.h"

#include <algorithm>
#include <string_view>

#include "frontend/snapshot_png.h"

namespace {

// The adapter's own cell, for terminals that do not tell their pixel size.
constexpr int DefaultCellWidth = 8;
constexpr int DefaultCellHeight = 16;
constexpr int SixelBand = 6;

// Removes every image the terminal holds, placements and data.
constexpr const char* KittyDeleteAll = "\x1b_Ga=d,d=A\x1b\\";
// The protocol's largest chunk of base64 data.
constexpr size_t KittyChunk = 4096;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

void CellSize(const TerminalGeometry& terminal, int& cell_width, int& cell_height) {
  cell_width = DefaultCellWidth;
  cell_height = DefaultCellHeight;
  if (PlausiblePixels(terminal.columns, terminal.rows, terminal.pixel_width,
                      terminal.pixel_height)) {
    cell_width = terminal.pixel_width / terminal.columns;
    cell_height = terminal.pixel_height / terminal.rows;
  }
}

// The symbols of the Block Elements range, which every terminal font draws.
ChafaSymbolMap* BlockSymbols() {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BLOCK |
                                        CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
  return map;
}

ChafaCanvasMode CanvasMode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Colours16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourDepth::Colours256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::TrueColour: break;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// Symbols keep the frame's aspect with the terminal's cell shape; chafa scales.
ImagePlacement PlaceSymbols(int frame_width, int frame_height, const TerminalGeometry& terminal) {
  ImagePlacement placement;
  CellSize(terminal, placement.cell_width, placement.cell_height);
  const double fit =
      std::min(static_cast<double>(terminal.columns) * placement.cell_width / frame_width,
               static_cast<double>(terminal.rows) * placement.cell_height / frame_height);
  placement.columns = std::clamp(static_cast<int>(frame_width * fit / placement.cell_width + 0.5),
                                 1, terminal.columns);
  placement.rows = std::clamp(static_cast<int>(frame_height * fit / placement.cell_height + 0.5), 1,
                              terminal.rows);
  placement.width = frame_width;
  placement.height = frame_height;
  return placement;
}

// The scaled frame as PNG data in base64 (g_free it), or null.
gchar* Base64Png(TerminalImage& image) {
  if (!EncodePng(image.scaled, image.png)) return nullptr;
  return g_base64_encode(image.png.data(), image.png.size());
}

// A kitty image, in chunks as the protocol asks, placed over the placement's cells; it
// must not move the cursor, which from the last row would scroll the screen.
void AppendKittyImage(TerminalImage& image, std::string& out) {
  gchar* base64 = Base64Png(image);
  if (!base64) return;
  const std::string_view text(base64);
  for (size_t at = 0; at < text.size() || at == 0; at += KittyChunk) {
    const bool last = at + KittyChunk >= text.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=100,C=1,c=" + std::to_string(image.placement.columns) +
             ",r=" + std::to_string(image.placement.rows) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(text.substr(at, KittyChunk));
    out += "\x1b\\";
  }
  g_free(base64);
}

// An iTerm2 inline image stretched over exactly the placement's cells.
void AppendItermImage(TerminalImage& image, std::string& out) {
  gchar* base64 = Base64Png(image);
  if (!base64) return;
  out += "\x1b]1337;File=inline=1;width=" + std::to_string(image.placement.columns) +
         ";height=" + std::to_string(image.placement.rows) + ";preserveAspectRatio=0:";
  out += base64;
  out += '\a';
  g_free(base64);
}

// The size of the image the scaled frame is padded to: whole cells, or for sixel whole
// bands of six rows (sixel output has no cells); symbols take the frame as it is, chafa
// fits it to them itself.
void SizeSource(TerminalImage& image, int frame_width, int frame_height) {
  const ImagePlacement& placement = image.placement;
  if (image.mode == TerminalGraphics::Symbols) {
    image.source_width = frame_width;
    image.source_height = frame_height;
    return;
  }
  image.source_width = placement.columns * placement.cell_width;
  image.source_height = image.mode == TerminalGraphics::Sixel
                            ? CeilDiv(placement.height, SixelBand) * SixelBand
                            : placement.rows * placement.cell_height;
}

// chafa's canvas for symbols, and for sixel frames of more colours than sixel's
// registers, made exactly as large as the scaled frame, so chafa has nothing to scale.
ChafaCanvas* NewCanvas(const TerminalImage& image) {
  const ImagePlacement& placement = image.placement;
  const bool symbols = image.mode == TerminalGraphics::Symbols;
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config,
                                     symbols ? CHAFA_PIXEL_MODE_SYMBOLS : CHAFA_PIXEL_MODE_SIXELS);
  // Sixel images carry their own colours, from a palette chafa makes for each image;
  // the terminal's colour depth is for the colours of symbols.
  chafa_canvas_config_set_canvas_mode(
      config, symbols ? CanvasMode(image.depth) : CHAFA_CANVAS_MODE_TRUECOLOR);
  if (symbols) {
    chafa_canvas_config_set_geometry(config, placement.columns, placement.rows);
    chafa_canvas_config_set_cell_geometry(config, placement.cell_width, placement.cell_height);
  } else {
    // chafa cuts a sixel canvas down to whole bands; cells of six rows keep every row.
    chafa_canvas_config_set_geometry(config, placement.columns, image.source_height / SixelBand);
    chafa_canvas_config_set_cell_geometry(config, placement.cell_width, SixelBand);
  }
  // The frame's colours are few and flat: dithering would only add noise.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  if (symbols) {
    ChafaSymbolMap* map = BlockSymbols();
    chafa_canvas_config_set_symbol_map(config, map);
    chafa_symbol_map_unref(map);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

// The scaled frame through chafa's canvas.
void AppendChafaImage(TerminalImage& image, std::string& out) {
  if (!image.canvas) image.canvas = NewCanvas(image);
  // chafa takes packed RGB a third faster than RGBA (which it un-premultiplies).
  image.rgb.resize(image.scaled.pixels.size() * 3);
  uint8_t* to = image.rgb.data();
  for (const uint32_t pixel : image.scaled.pixels) {
    *to++ = static_cast<uint8_t>(pixel >> 16);
    *to++ = static_cast<uint8_t>(pixel >> 8);
    *to++ = static_cast<uint8_t>(pixel);
  }
  chafa_canvas_draw_all_pixels(image.canvas, CHAFA_PIXEL_RGB8, image.rgb.data(), image.source_width,
                               image.source_height, image.source_width * 3);
  GString* printed = chafa_canvas_print(image.canvas, image.info);
  out.append(printed->str, printed->len);
  g_string_free(printed, TRUE);
}

}  // namespace

bool PlausiblePixels(int columns, int rows, int pixel_width, int pixel_height) {
  return columns > 0 && rows > 0 && pixel_width >= columns && pixel_height >= rows &&
         pixel_width / columns <= LargestCell && pixel_height / rows <= LargestCell;
}

ImagePlacement PlaceFrame(int frame_width, int frame_height, const TerminalGeometry& terminal,
                          int max_width, int max_height, bool reserve_last_row) {
  ImagePlacement placement;
  CellSize(terminal, placement.cell_width, placement.cell_height);
  const int rows = std::max(1, terminal.rows - (reserve_last_row ? 1 : 0));
  int area_width = std::min(terminal.columns * placement.cell_width, LargestImageSide);
  int area_height = std::min(rows * placement.cell_height, LargestImageSide);
  if (max_width > 0) area_width = std::min(area_width, max_width);
  if (max_height > 0) area_height = std::min(area_height, max_height);
  const int factor = std::min(area_width / frame_width, area_height / frame_height);
  if (factor >= 1) {
    placement.width = frame_width * factor;
    placement.height = frame_height * factor;
  } else {
    const double fit = std::min(static_cast<double>(area_width) / frame_width,
                                static_cast<double>(area_height) / frame_height);
    placement.width = std::max(1, static_cast<int>(frame_width * fit));
    placement.height = std::max(1, static_cast<int>(frame_height * fit));
  }
  placement.columns = CeilDiv(placement.width, placement.cell_width);
  placement.rows = CeilDiv(placement.height, placement.cell_height);
  return placement;
}

void ScaleFrame(const Frame& frame, int width, int height, int out_width, int out_height,
                Frame& out) {
  const auto stride = static_cast<size_t>(out_width);
  out.width = out_width;
  out.height = out_height;
  out.pixels.assign(stride * static_cast<size_t>(out_height), 0);
  if (width % frame.width == 0 && height % frame.height == 0 && width >= frame.width) {
    const int fx = width / frame.width;
    const int fy = height / frame.height;
    for (int y = 0; y < frame.height; ++y) {
      const uint32_t* in = &frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width)];
      uint32_t* first = &out.pixels[static_cast<size_t>(y * fy) * stride];
      uint32_t* to = first;
      for (int x = 0; x < frame.width; ++x) to = std::fill_n(to, fx, in[x]);
      for (int k = 1; k < fy; ++k) std::copy(first, to, first + static_cast<size_t>(k) * stride);
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    uint32_t* to = &out.pixels[static_cast<size_t>(y) * stride];
    const int y0 = static_cast<int>(int64_t{y} * frame.height / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y + 1} * frame.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(int64_t{x} * frame.width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x + 1} * frame.width / width));
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = y0; sy < y1; ++sy) {
        const uint32_t* row =
            &frame.pixels[static_cast<size_t>(sy) * static_cast<size_t>(frame.width)];
        for (int sx = x0; sx < x1; ++sx) {
          r += (row[sx] >> 16) & 0xFF;
          g += (row[sx] >> 8) & 0xFF;
          b += row[sx] & 0xFF;
        }
      }
      const auto n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
      to[x] = (r / n) << 16 | (g / n) << 8 | (b / n);
    }
  }
}

void OpenTerminalImage(TerminalImage& image, TerminalGraphics mode, ColourDepth depth,
                       const std::vector<std::string>& environment) {
  CloseTerminalImage(image);
  image.mode = mode;
  image.kitty_sent = false;
  image.depth = depth;
  std::vector<gchar*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);
  ChafaTermDb* db = chafa_term_db_get_default();
  image.info = chafa_term_db_detect(db, envp.data());
  // A protocol chosen by hand, or by asking the terminal, may be one the database does
  // not list for it: its sequences come from the generic entry.
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
  chafa_term_info_supplement(image.info, fallback);
  chafa_term_info_unref(fallback);
}

void CloseTerminalImage(TerminalImage& image) {
  if (image.canvas) chafa_canvas_unref(image.canvas);
  if (image.info) chafa_term_info_unref(image.info);
  image.canvas = nullptr;
  image.info = nullptr;
  image.placement = ImagePlacement{};
}

namespace {

void AppendImage(TerminalImage& image, const Frame& frame, const TerminalGeometry& terminal,
                 std::string& out) {
  if (frame.width <= 0 || frame.height <= 0 || terminal.columns <= 0 || terminal.rows <= 0) return;
  const bool symbols = image.mode == TerminalGraphics::Symbols;
  // iTerm2 moves the cursor under the image, which would scroll from the last row.
  const ImagePlacement placement =
      symbols ? PlaceSymbols(frame.width, frame.height, terminal)
              : PlaceFrame(frame.width, frame.height, terminal, image.max_width, image.max_height,
                           image.mode == TerminalGraphics::Iterm);
  if (!(placement == image.placement) ||
      (symbols && (frame.width != image.source_width || frame.height != image.source_height))) {
    image.placement = placement;
    SizeSource(image, frame.width, frame.height);
    if (image.canvas) chafa_canvas_unref(image.canvas);
    image.canvas = nullptr;
  }
  out += "\x1b[?25l\x1b[H";
  // A sixel image of the frame's own colours needs no padding, which could add black
  // to them: the pixels under its last band are left as they are.
  if (image.mode == TerminalGraphics::Sixel) {
    ScaleFrame(frame, placement.width, placement.height, placement.width, placement.height,
               image.scaled);
    if (AppendSixelImage(image.scaled, image.sixel, out)) return;
  }
  ScaleFrame(frame, placement.width, placement.height, image.source_width, image.source_height,
             image.scaled);
  switch (image.mode) {
    case TerminalGraphics::Kitty:
      out += KittyDeleteAll;
      AppendKittyImage(image, out);
      image.kitty_sent = true;
      return;
    case TerminalGraphics::Iterm: AppendItermImage(image, out); return;
    case TerminalGraphics::Sixel: AppendChafaImage(image, out); return;
    default:
      AppendChafaImage(image, out);
      out += "\x1b[0m";
      return;
  }
}

bool SameTerminal(const TerminalGeometry& a, const TerminalGeometry& b) {
  return a.columns == b.columns && a.rows == b.rows && a.pixel_width == b.pixel_width &&
         a.pixel_height == b.pixel_height;
}

}  // namespace

void AppendTerminalFrame(TerminalImage& image, Frame& frame, const TerminalGeometry& terminal,
                         bool full, std::string& out) {
  const bool same_terminal = image.shown_valid && SameTerminal(terminal, image.shown_geometry);
  if (!full && same_terminal && frame.width == image.shown.width &&
      frame.height == image.shown.height && frame.pixels == image.shown.pixels) {
    return;
  }
  // A frame of another size may cover less than the last: nothing of that may stay.
  const bool same_size = frame.width == image.shown.width && frame.height == image.shown.height;
  if (full || !same_terminal || !same_size) out += "\x1b[0m\x1b[2J";
  AppendImage(image, frame, terminal, out);
  std::swap(image.shown, frame);
  image.shown_geometry = terminal;
  image.shown_valid = true;
}

std::string TerminalImageSetUp(const TerminalImage& image) {
  if (image.mode != TerminalGraphics::Sixel) return std::string();
  // Sixel images at the top left, never scrolling the screen.
  char sequence[CHAFA_TERM_SEQ_LENGTH_MAX + 1];
  char* end = chafa_term_info_emit_disable_sixel_scrolling(image.info, sequence);
  return std::string(sequence, end);
}

std::string TerminalImageRestore(const TerminalImage& image) {
  // Only a terminal that was sent kitty images is sent their removal: others may show
  // it as text.
  if (image.kitty_sent) return KittyDeleteAll;
  if (image.mode != TerminalGraphics::Sixel) return std::string();
  char sequence[CHAFA_TERM_SEQ_LENGTH_MAX + 1];
  char* end = chafa_term_info_emit_enable_sixel_scrolling(image.info, sequence);
  return std::string(sequence, end);
}
