#include "quiltor/tile_grid.h"

#include <algorithm>
#include <vector>

#include "common/console.h"
#include "common/dos_files.h"
#include "common/memory.h"
#include "common/messages.h"
#include "common/outside_text.h"
#include "quiltor/quiltor_state.h"
#include "xbin/sauce.h"

namespace {

std::string FoundTileName(int column, int row) {
  std::string name = Quiltor.BaseName;
  name += static_cast<char>('0' + column);
  name += static_cast<char>('0' + row);
  name += ".BIN";
  if (DosNameKind(name.c_str()) != NameMissing) return name;
  const std::vector<std::string> found = DosNamesAnyCase(name);
  if (found.empty()) return name;
  if (found.size() > 1) {
    WriteName(found.front());
    WriteText(" taken for ");
    WriteName(name);
    WriteLine(", of " + std::to_string(found.size()) + " names that differ from it only in case");
  }
  return found.front();
}

}  // namespace

std::string TileName(int column, int row) {
  std::string& name = Quiltor.TileNames[column][row];
  if (name.empty()) name = FoundTileName(column, row);
  return name;
}

namespace {

// Tiles present from the first along row 0 (across) or column 0 (down); an empty
// file counts as present.
uint16_t CountTilesAlong(bool across) {
  uint16_t count = 0;
  while (count < MaxGridSide &&
         ProbeFileSize(across ? TileName(count, 0) : TileName(0, count)) != -1) {
    ++count;
  }
  return count;
}

SauceReadResult ReadTileAt(void* source, int32_t position, void* destination, uint16_t count) {
  DosFile& tile = *static_cast<DosFile*>(source);
  if (!DosSeek(tile, position)) return SauceReadSeekFailed;
  return DosRead(tile, destination, count) == count ? SauceReadOk : SauceReadFailed;
}

// The length of the tile's own cells: a SAUCE trailer (end-of-file byte, comments,
// record) is metadata, never cells. Leaves the tile at its start.
int32_t TileDataLength(DosFile& tile, const std::string& name, SauceTrailer& trailer) {
  const int32_t length = DosProbeSize(tile);
  if (length < 0) FatalError("Error reading file " + name);
  switch (FindSauceTrailer(ReadTileAt, &tile, length, trailer)) {
    case SauceOk:
    case SauceTooShort: break;
    case SauceRecordSeekFailed:
    case SauceRecordReadFailed:
    case SauceCommentSeekFailed:
    case SauceCommentReadFailed: FatalError("Error reading file " + name);
    case SauceCommentBeforeStart:
    case SauceCommentInvalid: FatalError("Invalid SAUCE COMMENT block in " + name);
    case SauceSizeMismatch:
      FatalError("Calculated size of " + name + " and size according to SAUCE don't match");
  }
  if (!DosSeek(tile, 0)) FatalError("Error reading file " + name);
  return trailer.data_length;
}

// Tile 00's data length; without a width argument its binary-text record may also
// give the tile width.
int32_t FirstTileDataLength() {
  const std::string name = TileName(0, 0);
  DosFile tile;
  DosAssign(tile, name.c_str());
  if (!DosOpenForReading(tile)) FatalError("Error opening file " + name);
  SauceTrailer trailer;
  const int32_t length = TileDataLength(tile, name, trailer);
  DosClose(tile);
  const uint16_t recorded_width = SauceBinaryTextWidth(trailer);
  if (!Quiltor.WidthGiven && recorded_width > 0) Quiltor.TileWidth = recorded_width;
  return length;
}

void DiscoverGrid() {
  if (ProbeFileSize(TileName(0, 0)) <= 0) {
    FatalError("Filename " + Quiltor.BaseName + "00.BIN not found or 0 size.");
  }
  const int32_t first_size = FirstTileDataLength();
  Quiltor.Columns = CountTilesAlong(true);
  Quiltor.Rows = CountTilesAlong(false);

  const int32_t picture_width = Quiltor.Columns * Quiltor.TileWidth;
  if (picture_width > MaxPictureWidth) FatalError("Invalid width specified");

  // A narrow tile can make the height exceed 16 bits; the limit is tested on the
  // full product before anything is narrowed.
  const int32_t tile_height = first_size / (2 * int32_t{Quiltor.TileWidth});
  const int64_t picture_height = int64_t{Quiltor.Rows} * tile_height;
  if (picture_height > MaxBINLine) {
    FatalErrorLines(
        "Combined BINS contain more lines than currently possible.\n\r"
        "Raise the value of <MaxBINLine> in the source and recompile.");
  }
  Quiltor.TileHeight = static_cast<uint16_t>(tile_height);
  Quiltor.Header.width = static_cast<uint16_t>(picture_width);
  Quiltor.Header.height = static_cast<uint16_t>(picture_height);
}

// The free heap must hold the whole picture before every line is taken, so the set
// needs about twice its size: the limit the program has always applied. A host that
// has less to give (a memory limit) gets the same message.
void AllocatePictureLines() {
  const int32_t picture_bytes = 2 * int32_t{Quiltor.Header.width} * Quiltor.Header.height;
  const auto line_bytes = static_cast<uint16_t>(2 * Quiltor.Header.width);
  for (int line = 0; line < Quiltor.Header.height; ++line) {
    void* block = MaxAvail() < picture_bytes ? nullptr : TryGetMem(line_bytes);
    if (!block) FatalError("Not enough memory to load all BINs of the set.");
    Quiltor.PictureLine[line] = static_cast<uint16_t*>(block);
  }
}

void WriteSummary() {
  WriteText("Loading ");
  WriteNumber(Quiltor.Columns);
  WriteText(" by ");
  WriteNumber(Quiltor.Rows);
  WriteText(" BINs of ");
  WriteNumber(Quiltor.TileWidth);
  WriteText(" by ");
  WriteNumber(Quiltor.TileHeight);
  WriteLine(" Characters");
}

// Tile rows `from` up to `to` (counted from 0) with one transfer, each straight to its
// place in its picture line; the rows now complete. A row the transfer left part-way is
// finished by a read of its own, so that a failing disk stops the program at that row
// as a read of each row would.
int ReadTileRows(DosFile& tile, int column, int first_line, int from, int to) {
  const int32_t row_bytes = 2 * int32_t{Quiltor.TileWidth};
  ReadPiece pieces[MaxReadPieces];
  for (int i = from; i < to; ++i) {
    pieces[i - from] = {Quiltor.PictureLine[first_line + i] + column * Quiltor.TileWidth,
                        row_bytes};
  }
  const int32_t done = DosReadPieces(tile, pieces, to - from);
  const int complete = from + done / row_bytes;
  if (complete == to) return to;
  const int32_t part = done % row_bytes;
  auto* rest = static_cast<uint8_t*>(pieces[complete - from].destination) + part;
  return DosRead(tile, rest, row_bytes - part) == row_bytes - part ? complete + 1 : complete;
}

void LoadTile(int column, int row) {
  const std::string name = TileName(column, row);
  const std::string shown_name = ShownName(name);  // written with every line
  WriteShown(shown_name);
  WriteChar(13);
  DosFile tile;
  DosAssign(tile, name.c_str());
  if (!DosOpenForReading(tile)) FatalError("Error opening file " + name);
  SauceTrailer trailer;
  const int32_t data_length = TileDataLength(tile, name, trailer);
  // A row that reaches into the trailer is as missing as one past the file's end.
  const int rows_in_data =
      std::min<int32_t>(Quiltor.TileHeight, data_length / (2 * int32_t{Quiltor.TileWidth}));
  const int first_line = row * Quiltor.TileHeight;
  int rows_read = 0;
  for (int i = 1; i <= Quiltor.TileHeight; ++i) {
    WriteShown(shown_name);
    WriteText(" Line:");
    WriteProgressCount(static_cast<uint32_t>(i), Quiltor.TileHeight);
    if (i > rows_read && i <= rows_in_data) {
      rows_read = ReadTileRows(tile, column, first_line, i - 1,
                               std::min(rows_in_data, i - 1 + MaxReadPieces));
    }
    if (i > rows_read) FatalError("Error reading file " + name);
  }
  DosClose(tile);
}

}  // namespace

int32_t ProbeFileSize(const std::string& name) {
  DosFile file;
  DosAssign(file, name.c_str());
  if (!DosOpenForReading(file)) return -1;
  // Measured without the stop: a size the file layer cannot give is a missing tile here,
  // but for a tile too large to read, which stops the run by its name.
  const int32_t size = DosProbeSize(file);
  DosClose(file);
  if (size >= 0) return size;
  const std::string too_large = DosTooLargeProblem(name);
  if (!too_large.empty()) FatalErrorExitingWith(1, too_large);
  return -1;
}

void LoadTileGrid() {
  DiscoverGrid();
  AllocatePictureLines();
  WriteSummary();
  for (int row = 0; row < Quiltor.Rows; ++row) {
    for (int column = 0; column < Quiltor.Columns; ++column) LoadTile(column, row);
  }
  EraseProgressLine();
  WriteLine("Loading completed");
}
