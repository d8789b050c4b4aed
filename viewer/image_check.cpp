#include "viewer/image_check.h"

#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "viewer/run_stepping.h"
#include "viewer/viewer_state.h"

namespace {

void CheckCompressedLines() {
  WriteLine("Checking and preparing XBIN compressed image data...");
  BufferedFile& file = Viewer.File;
  const uint32_t width = Viewer.Header.width;
  const uint16_t height = Viewer.Header.height;
  for (uint16_t line = 0; line < height; ++line) {
    WriteChar(13);
    WriteText(" Checking line ");
    WriteNumber(line + 1);
    LineIndexEntry(Viewer, line) = BfPos(file);
    // Wide enough that a run's count added to a total below the width cannot wrap.
    uint32_t total = 0;
    while (total < width) {
      total = StepRunsInBlock(file, total, width);
      if (total == width) break;
      uint8_t run_header;
      BfRead(file, &run_header, 1);
      if (file.Status != BfOk) FatalError("Invalid XBIN.  Out of data.");
      total += static_cast<uint32_t>(RunCount(run_header));
      BfRead(file, Viewer.RunScratch, static_cast<uint16_t>(RunDataLength(run_header)));
      if (file.Status != BfOk) FatalError("Invalid XBIN.  Out of data.");
    }
    if (total > width) FatalError("Invalid XBIN.  Compressed across line boundary.");
  }
  WriteChar(13);
  WriteRight("", 79);
  WriteChar(13);
}

void CheckUncompressedLines() {
  WriteLine("Checking and preparing uncompressed image data...");
  const int64_t start = BfPos(Viewer.File);
  const int64_t line_bytes = int64_t{Viewer.Header.width} * 2;
  if (BfSize(Viewer.File) < start + line_bytes * Viewer.Header.height) {
    FatalError("Invalid XBIN.  Insufficient image data");
  }
  // Every offset lies within the file, whose size fits 31 bits.
  for (uint16_t line = 0; line < Viewer.Header.height; ++line) {
    LineIndexEntry(Viewer, line) = static_cast<int32_t>(start + line_bytes * line);
  }
}

void WriteClosingLines() {
  const std::string rule(79, static_cast<char>(196));
  WriteLine(rule);
  WriteLine("XBIN checks out ok...");
  WriteLine(rule);
  WriteLineEnd();
}

}  // namespace

void CheckImageData() {
  if (Viewer.Header.width != 0) {
    if (Viewer.Header.flags & CompressFlag) {
      CheckCompressedLines();
    } else {
      CheckUncompressedLines();
    }
  }
  WriteClosingLines();
}
