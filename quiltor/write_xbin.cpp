#include "quiltor/write_xbin.h"

#include <cstring>

#include "common/console.h"
#include "common/dos_files.h"
#include "common/messages.h"
#include "common/output_file.h"
#include "common/runtime.h"
#include "quiltor/quiltor_state.h"
#include "quiltor/tile_grid.h"
#include "xbin/compress_lines.h"

namespace {

const uint16_t* PictureLine(const void*, uint32_t line, uint16_t*) {
  return Quiltor.PictureLine[line];
}

void CountLine(const void*, uint32_t line) { WriteProgressCount(line + 1, Quiltor.Header.height); }

}  // namespace

void WriteCombinedXbin() {
  const std::string name = Quiltor.BaseName + ".XB";
  BufferedFile& out = Quiltor.Output;
  // Tiles are only read, but the output named as one of them (a link) would replace it.
  for (int row = 0; row < Quiltor.Rows; ++row) {
    for (int column = 0; column < Quiltor.Columns; ++column) {
      if (DosSameFile(TileName(column, row).c_str(), name.c_str())) {
        FatalError("Error creating XBIN file " + name);
      }
    }
  }
  // Written into a temporary file beside it, which takes the name only once complete;
  // every fatal error on the way removes it.
  const std::string file = StartOutputFile(name);
  if (file.empty()) FatalError("Error creating XBIN file " + name);
  BfCreate(out, file.c_str());
  if (out.Status != BfOk) FatalError("Error creating XBIN file " + name);

  // Width and Height already hold the picture's size; the default font and palette.
  XbinHeader& header = Quiltor.Header;
  const XbinHeader blank = XbinHeaderBlank();
  std::memcpy(header.id, blank.id, sizeof header.id);
  header.eof_mark = blank.eof_mark;
  header.fontsize = 16;
  header.flags = CompressFlag;
  // A picture of no lines is written as the empty picture: a width without lines would
  // make a header that no reader accepts.
  if (header.height == 0) header.width = 0;

  WriteLine("Writing XBIN Header");
  uint8_t header_bytes[XbinHeaderSize];
  XbinHeaderEncode(header, header_bytes);
  BfWrite(out, header_bytes, XbinHeaderSize);
  // The combiner's own text, its capitals kept: frozen, as every message is.
  if (out.Status != BfOk) FatalError("Error Writing XBIN File");

  WriteLine("Writing compressed image data");
  // Every line is in memory: none can fail to be had.
  CompressLines(out, header.width, header.height, {nullptr, PictureLine, CountLine});
  EraseProgressLine();

  // The last block reaches the disk only here; a full disk at this point must not
  // end in a report of success.
  BfClose(out);
  if (out.Status != BfOk) FatalError("Error Writing XBIN File");
  // A Ctrl-Break while the file was written ends the run here, its temporary file removed.
  CheckBreak();
  if (!CommitOutputFile(file, name)) FatalError("Error creating XBIN file " + name);
  WriteLine("Conversion complete.");
}
