// Any bytes as text art. The first byte picks the canvas width and the size of the
// pieces the reader is fed; the rest is the file. Drawn whole and drawn in pieces, the
// canvas must be the same cell for cell, within its limits. Read from a file by the
// loaders (as ANSI art, as a BIN, as an ADF), the art must give a picture the format's
// rules accept: its size, a palette of 6-bit values, a font height the viewer takes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "art/ansi_reader.h"
#include "art/art_load.h"
#include "art/art_picture.h"
#include "art/art_xbin_write.h"
#include "bufile/buffered_file.h"
#include "common/start_run_time.h"
#include "fuzz/harness_support.h"
#include "xbin/xbin_check.h"

namespace {

// Small enough that a few bytes reach the limit, as a billion-line move does.
constexpr uint64_t MaxCells = uint64_t{1} << 16;

void StartHarness() {
  static bool started = false;
  if (started) return;
  started = true;
  StartRunTime();
}

void Draw(Canvas& canvas, AnsiReader& reader, uint32_t width, const uint8_t* data, size_t size,
          size_t piece) {
  CanvasStart(canvas, width, MaxCells);
  AnsiStart(reader, canvas, AnsiSettings{});
  for (size_t at = 0; at < size; at += piece) {
    AnsiFeed(reader, data + at, size - at < piece ? size - at : piece);
  }
}

void CheckPieces(uint32_t width, size_t piece, const uint8_t* data, size_t size) {
  Canvas whole, pieces;
  AnsiReader whole_reader, pieces_reader;
  Draw(whole, whole_reader, width, data, size, size == 0 ? 1 : size);
  Draw(pieces, pieces_reader, width, data, size, piece);
  if (whole_reader.status != pieces_reader.status || whole.height != pieces.height) {
    HarnessFailure("drawn in pieces, the art ends differently");
  }
  if (uint64_t{whole.height} * whole.width > MaxCells || whole.height > CanvasMaxSide) {
    HarnessFailure("the canvas grew past its limit");
  }
  for (uint32_t y = 0; y < whole.height; ++y) {
    if (std::memcmp(CanvasLineCells(whole, y), CanvasLineCells(pieces, y), 2 * size_t{width}) !=
        0) {
      HarnessFailure("drawn in pieces, line " + std::to_string(y) + " differs");
    }
  }
}

void CheckPicture(ArtLoad& art) {
  ArtPicture picture;
  MakeArtPicture(art, picture);
  const XbinHeader& header = picture.header;
  if (header.height != art.canvas.height ||
      (header.height != 0 && header.width != art.canvas.width)) {
    HarnessFailure("the picture's size is not the canvas's");
  }
  if ((header.flags & PaletteFlag) != 0) {
    for (const uint8_t value : picture.palette) {
      if (value > 63) HarnessFailure("a palette value above 63");
    }
  }
  if (header.fontsize < 1 || header.fontsize > 32 ||
      ((header.flags & FontFlag) == 0 && header.fontsize != 16)) {
    HarnessFailure("a font height the viewer refuses");
  }
  // Written out, the picture passes every rule of the viewer's check.
  BufferedFile out{};
  BfCreate(out, "ART.XB");
  if (!WriteArtXbin(out, picture, art)) HarnessFailure("the XBIN could not be written");
  BfClose(out);
  BufferedFile in{};
  BfOpen(in, "ART.XB", BfModeRead);
  XbinFixedParts parts;
  std::string problem = XbinReadFixedParts(in, parts);
  if (problem.empty() && parts.header.width != 0) {
    uint8_t scratch[MaxRunData];
    problem = XbinCheckCompressedImage(in, parts.header, scratch, [](uint16_t, int32_t) {});
  }
  BfClose(in);
  if (!problem.empty()) HarnessFailure("the viewer refuses the XBIN written: " + problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  StartHarness();
  const uint32_t width = 1u + data[0] % 160u;
  const size_t piece = 1u + data[0] / 160u * 3u;
  CheckPieces(width, piece, data + 1, size - 1);

  FakeFiles& files = BeginRunOnFakeFiles();
  files.Put("ART.ANS", std::vector<uint8_t>(data + 1, data + size));
  ArtLoadOptions options;
  options.width = width;
  options.max_cells = MaxCells;
  try {
    for (const ArtKind kind : {ArtKind::Ansi, ArtKind::Bin, ArtKind::Adf}) {
      ArtLoad art;
      if (LoadArtOfKind(kind, "ART.ANS", options, art).empty()) CheckPicture(art);
    }
  } catch (const ProgramExit&) {
    HarnessFailure("reading art ended the program");
  }
  return 0;
}
