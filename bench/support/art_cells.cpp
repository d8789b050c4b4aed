/*
 * Supplies picture cells from one of two sources: files read whole from the corpus folder, or a
 * pattern drawn by a generator with a fixed seed, which gives the same bytes on every run. Each
 * entry point looks for its corpus path first and draws only when that is absent. The label goes
 * along with the cells, so a report tells which source was measured.
 */
#include "bench/support/art_cells.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int DrawnRows = 600;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> DrawnArt(int width, int rows) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(2 * width * rows));
  uint32_t noise = 2654435761u;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < width; ++column) {
      // Stepped for every cell, even one that uses no noise, so a cell's value depends only on its
      // position.
      noise = noise * 1103515245u + 12345u;
      // Stretches are 11 columns by 3 rows, and the kind moves on by one per stretch both across
      // and down: column 25 of row 4 gives (2 + 1) % 4 = 3, pure noise.
      switch ((column / 11 + row / 3) % 4) {
        case 0:
          bytes.push_back(' ');
          bytes.push_back(0x07);
          break;
        case 1:
          bytes.push_back(0xDB);
          bytes.push_back(static_cast<uint8_t>(noise >> 24));
          break;
        case 2:
          bytes.push_back(static_cast<uint8_t>(noise >> 16));
          bytes.push_back(0x1E);
          break;
        default:
          bytes.push_back(static_cast<uint8_t>(noise >> 8));
          bytes.push_back(static_cast<uint8_t>(noise >> 20));
      }
    }
  }
  return bytes;
}

}  // namespace

ArtCells WideArt() {
  const std::filesystem::path corpus_file =
      std::filesystem::path(XB_CORPUS_DIR) / "bin" / "blocktronics__fil-close.bin";
  if (std::filesystem::is_regular_file(corpus_file)) {
    return {ReadFile(corpus_file), 160, "corpus art"};
  }
  return {DrawnArt(160, DrawnRows), 160, "drawn art (no corpus at " XB_CORPUS_DIR ")"};
}

ArtCells ArtLines80() {
  const std::filesystem::path folder = std::filesystem::path(XB_CORPUS_DIR) / "bin";
  if (!std::filesystem::is_directory(folder)) {
    // Twice the rows at half the width: 80 by 1200 cells take the same 192000 bytes as 160 by 600.
    return {DrawnArt(80, 2 * DrawnRows), 80, "drawn art (no corpus at " XB_CORPUS_DIR ")"};
  }
  ArtCells art{{}, 80, "corpus art"};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::vector<uint8_t> bytes = ReadFile(entry.path());
    // Only whole 160-byte lines are kept, as a leftover would shift the lines of every later file.
    // A file of 4100 bytes gives 25 lines and drops 100 bytes.
    art.bytes.insert(art.bytes.end(), bytes.begin(),
                     bytes.begin() + static_cast<long>(bytes.size() / 160 * 160));
  }
  return art;
}
