#pragma once
// Discovery of the tile grid from the base name, the line and memory limits, and the
// loading of every tile into the picture line buffers.
#include <cstdint>
#include <string>

// BaseName + column digit + row digit + ".BIN", or when no file has that name, the
// regular file whose name differs from it only in case, as DOS found it (the first in
// byte order when more than one does, named then on the console).
std::string TileName(int column, int row);

// Size in bytes of the named regular file, or -1 when it cannot be opened or measured
// (also for anything that is no regular file: a FIFO would never deliver a tile).
int32_t ProbeFileSize(const std::string& name);

// Fills the picture's size and line buffers from the tiles; every failure is fatal.
void LoadTileGrid();
