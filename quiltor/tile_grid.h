#pragma once
// Discovery of the tile grid from the base name, the line and memory limits, and the
// loading of every tile into the picture line buffers.
#include <cstdint>
#include <string>

// Size in bytes of the named file, or -1 when it cannot be opened or measured.
int32_t ProbeFileSize(const std::string& name);

// Fills the picture's size and line buffers from the tiles; every failure is fatal.
void LoadTileGrid();
