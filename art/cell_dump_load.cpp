/*
 * Loads pictures stored as raw cells into a canvas. Each loader opens and measures its file, works
 * out the layout from the trailer, starts the canvas, and then seeks to the first cell and copies
 * line by line. That order matters, because the canvas takes its width from the layout and the
 * trailer is looked up before the cells are read. Problems travel up as message text, an empty
 * string meaning success, and the two public loaders close the file whatever the outcome.
 */
#include "art/cell_dump_load.h"

#include <algorithm>
#include <cstring>

#include "bufile/buffered_file.h"
#include "xbin/adf_layout.h"
#include "xbin/sauce.h"
#include "xbin/xbin_check.h"

namespace {

constexpr uint32_t DefaultWidth = 80;

// `lines` lines of `width` cells from the file's position into the canvas.
std::string ReadCells(BufferedFile& file, uint32_t width, uint32_t lines, const std::string& kind,
                      Canvas& canvas) {
  // The canvas grows as lines are reached, so its limits are met here and not beforehand: a
  // picture too large fails part way, with the earlier lines already in the canvas. Zero lines
  // succeed and leave the height at 0.
  for (uint32_t line = 0; line < lines; ++line) {
    uint16_t* cells = CanvasLine(canvas, line);
    if (!cells) {
      return canvas.status == CanvasTooTall
                 ? "Number of lines in " + kind + " file out of range"
                 : "The picture is larger than " + std::to_string(canvas.max_cells) +
                       " cells (--max-cells)";
    }
    // A line may be longer than one read takes.
    for (uint32_t done = 0; done < width;) {
      // BfRead takes a 16-bit byte count, and 32767 cells are 65534 bytes, the most whole cells
      // that fit. A line of 40000 cells takes two reads, of 32767 and 7233 cells.
      const uint32_t count = std::min<uint32_t>(width - done, 32767);
      BfRead(file, cells + done, static_cast<uint16_t>(2 * count));
      if (file.Status != BfOk) {
        // The ADF converter's own text, typo and all: frozen, never corrected.
        return kind == "ADF" ? "Error reading image date from ADF file"
                             : "Error reading " + kind + " image data";
      }
      done += count;
    }
  }
  return {};
}

std::string OpenForReading(BufferedFile& file, const std::string& name, const std::string& kind,
                           int32_t& size) {
  BfOpen(file, name.c_str(), BfModeRead);
  if (file.Status != BfOk) return "Error opening " + kind + " file " + name;
  size = BfSize(file);
  if (file.Status != BfOk) return "Error determining size of " + kind + " file";
  return {};
}

std::string ReadBin(BufferedFile& file, const std::string& name, const ArtLoadOptions& options,
                    ArtLoad& art) {
  int32_t size = 0;
  std::string problem = OpenForReading(file, name, "BIN", size);
  if (!problem.empty()) return problem;
  if (!ReadSauceBlock(file, size, art.sauce)) return "Error reading BIN file " + name;
  const BinLayout layout = BinLayoutOf(art.sauce, options.width);
  art.ice = layout.ice;
  CanvasStart(art.canvas, layout.width, options.max_cells);
  // A BIN has no header, so its cells start at byte 0, wherever the trailer lookup left the file.
  BfSeek(file, 0);
  return ReadCells(file, layout.width, layout.lines, "BIN", art.canvas);
}

std::string ReadAdf(BufferedFile& file, const std::string& name, const ArtLoadOptions& options,
                    ArtLoad& art) {
  int32_t size = 0;
  std::string problem = OpenForReading(file, name, "ADF", size);
  if (!problem.empty()) return problem;
  AdfParts parts;
  problem = ReadAdfParts(file, size, parts);
  if (!problem.empty()) return problem;
  if (parts.trailer.present) ReadSauceBlock(file, size, art.sauce);
  std::memcpy(art.palette, parts.palette, PaletteSize);
  art.font.assign(parts.font, parts.font + AdfFontSize);
  art.own_palette = true;
  // Set for every ADF whatever its record says, while a BIN needs the flag in a binary-text
  // record.
  art.ice = true;
  CanvasStart(art.canvas, AdfLineCells, options.max_cells);
  // ReadAdfParts ends at the first cell, but reading the SAUCE block in between can move the file.
  BfSeek(file, AdfImageStart);
  return ReadCells(file, AdfLineCells, parts.lines, "ADF", art.canvas);
}

}  // namespace

BinLayout BinLayoutOf(const SauceBlock& sauce, uint32_t width_option) {
  SauceFields fields{};
  if (sauce.present) ReadSauceFields(sauce.record, fields);
  const bool binary_text = fields.data_type == SauceBinaryText;
  BinLayout layout{width_option, 0, binary_text && (fields.flags & SauceIceFlag) != 0};
  // The record's file type holds half the width: 80 means 160 columns. A width option other than 0
  // wins over it.
  if (layout.width == 0 && binary_text) layout.width = 2u * fields.file_type;
  // Also catches a binary-text record with file type 0, so the division below never has a zero
  // divisor. At 80 columns a line is 160 bytes, and 4100 bytes give 25 lines.
  if (layout.width == 0) layout.width = DefaultWidth;
  // Bytes of a last partial line are left out.
  layout.lines = static_cast<uint32_t>(BinDataLength(sauce)) / (2 * layout.width);
  return layout;
}

std::string ReadAdfParts(BufferedFile& file, int32_t size, AdfParts& parts) {
  std::string problem = SauceProblemText(FindSauceTrailer(file, size, parts.trailer), "ADF");
  if (!problem.empty()) return problem;
  if (!AdfLineCount(parts.trailer.data_length, parts.lines)) {
    return "Number of lines in ADF file out of range";
  }
  uint8_t adf_palette[AdfPaletteSize];
  BfSeek(file, AdfPaletteStart);
  BfRead(file, adf_palette, AdfPaletteSize);
  if (file.Status != BfOk) return "Error reading palette from ADF file";
  // The font follows the palette directly, so it needs no seek of its own.
  BfRead(file, parts.font, AdfFontSize);
  if (file.Status != BfOk) return "Error reading font from ADF file";
  AdfTextPalette(adf_palette, parts.palette);
  return XbinPaletteProblem(parts.palette);
}

std::string LoadBinFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art) {
  BufferedFile file{};
  std::string problem = ReadBin(file, name, options, art);
  BfClose(file);
  return problem;
}

int32_t BinDataLength(const SauceBlock& sauce) {
  if (!sauce.present) return sauce.data_length;
  SauceFields fields;
  ReadSauceFields(sauce.record, fields);
  // With 4128 bytes in front of the trailer, a recorded size of 4000 gives 4000, while 0 or 5000
  // gives 4128.
  if (fields.file_size == 0 || fields.file_size >= static_cast<uint32_t>(sauce.data_length)) {
    return sauce.data_length;
  }
  return static_cast<int32_t>(fields.file_size);
}

std::string LoadAdfFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art) {
  BufferedFile file{};
  std::string problem = ReadAdf(file, name, options, art);
  BfClose(file);
  return problem;
}
