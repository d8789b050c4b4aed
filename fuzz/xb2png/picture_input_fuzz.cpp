// Any bytes as the renderer's input, read as an XBIN, an ADF or a BIN (the first byte
// picks the kind and the BIN width option; the rest is the file). An XBIN is accepted
// or refused exactly as the format's rules worked out here say, and every line of an
// accepted one reads back cell for cell as decoded here. Every line of any accepted
// input is drawn through the renderer's row path. No input may end the run.
#include <cstdint>
#include <string>
#include <vector>

#include "common/start_run_time.h"
#include "fuzz/harness_support.h"
#include "picture/picture_rows.h"
#include "picture/vga_ops.h"
#include "support/xbin_reference.h"
#include "xb2png/picture_input.h"
#include "xb2png/xb2png_state.h"

namespace {

void StartHarness() {
  static bool started = false;
  if (started) return;
  started = true;
  StartRunTime();
}

// The kind from the low two bits of `choice`, and with bit 2 a BIN width of `width` + 1.
void SetOptions(uint8_t choice, uint8_t width) {
  static const InputFormat formats[4] = {InputFormat::FromContent, InputFormat::Xbin,
                                         InputFormat::Adf, InputFormat::Bin};
  Xb2png.Options = Xb2pngOptions{};
  Xb2png.Options.format = formats[choice & 3];
  if (choice & 4) Xb2png.Options.bin_width = width + 1;
}

void CheckXbinLines(const ReferencePicture& expected, std::vector<uint8_t>& cells) {
  for (uint32_t line = 0; line < expected.height; ++line) {
    if (!ReadPictureLine(cells.data())) {
      HarnessFailure("line " + std::to_string(line) + " of an accepted picture failed to read");
    }
    const uint16_t* want = expected.cells.data() + size_t{line} * expected.width;
    for (uint32_t c = 0; c < expected.width; ++c) {
      if (cells[2 * c] != (want[c] & 0xFF) || cells[2 * c + 1] != want[c] >> 8) {
        HarnessFailure("line " + std::to_string(line) + " differs at column " + std::to_string(c));
      }
    }
  }
}

// Reads and draws every line; an ADF's last line may be cut short by the end of the file.
void DrawEveryLine(std::vector<uint8_t>& cells) {
  const PictureSource& p = Xb2png.Picture;
  SetVideoMode(3);
  SetPictureMode(PictureLookWithOptions());
  const PictureRows rows = ReadPictureRows(static_cast<int>(p.width), 1, true);
  std::vector<uint8_t> dots(rows.dot_bytes);
  std::vector<uint8_t> row(rows.row_bytes);
  if (!SeekPictureLine(0)) HarnessFailure("the first line cannot be reached");
  for (uint32_t line = 0; line < p.lines; ++line) {
    if (!ReadPictureLine(cells.data())) {
      if (p.kind == "ADF" && line + 1 == p.lines) return;
      HarnessFailure("line " + std::to_string(line) + " failed to read");
    }
    for (int y = 0; y < rows.style.char_height; ++y) {
      RenderPictureRow(rows, cells.data(), y, dots.data(), row.data());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  StartHarness();
  SetOptions(data[0], data[1]);
  const std::vector<uint8_t> file(data + 2, data + size);
  FakeFiles& files = BeginRunOnFakeFiles();
  files.Put("IN", file);
  try {
    const std::string problem = OpenPicture("IN");
    const PictureSource& p = Xb2png.Picture;
    std::vector<uint8_t> cells(2 * size_t{p.width} + 2);
    if (p.kind == "XBIN") {
      const ReferencePicture expected = CheckReference(file.data(), file.size());
      if (problem != expected.message) {
        HarnessFailure("said \"" + (problem.empty() ? "accepted" : problem) +
                       "\", the rules say \"" +
                       (expected.message.empty() ? "accepted" : expected.message) + "\"");
      }
      if (problem.empty() && expected.width != 0) {
        if (!SeekPictureLine(0)) HarnessFailure("the first line cannot be reached");
        CheckXbinLines(expected, cells);
      }
    }
    if (problem.empty() && p.width != 0) DrawEveryLine(cells);
  } catch (const ProgramExit&) {
    HarnessFailure("the run ended: " + CapturedConsole());
  }
  ClosePicture();
  UseFileLayer(nullptr);
  return 0;
}
