#pragma once
// Cells for the benchmarks that want the runs of real pictures: the corpus's art when
// the corpus folder is there, else a picture drawn here in the same manner (stretches
// of equal cells, of one colour, of one character, and noise). Character, attribute
// bytes per cell.
#include <cstdint>
#include <string>
#include <vector>

struct ArtCells {
  std::vector<uint8_t> bytes;
  int width = 0;      // cells per row
  std::string label;  // where they came from, for the benchmark's report
};

// A 160-column picture: the corpus's tallest screen dump, or 600 drawn rows.
ArtCells WideArt();
// Every screen dump of the corpus cut into 80-cell lines, or the drawn picture so cut.
ArtCells ArtLines80();
