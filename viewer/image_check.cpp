/*
 * Checks the image data and records the file offset at which each line starts. Compressed lines
 * differ in length, so their offsets are noted during the check, line by line; uncompressed ones
 * are calculated once the check has passed. A width of zero skips both and leaves the index
 * unfilled. Any problem is fatal, so the closing lines appear only after success.
 */
#include "viewer/image_check.h"

#include <charconv>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/messages.h"
#include "viewer/viewer_state.h"
#include "xbin/xbin_check.h"

namespace {

void FailOn(std::string_view problem) {
  if (!problem.empty()) FatalError(problem);
}

// Each line's count overwrites the one before: character 13, " Checking line " and the
// number, as one console write.
void NoteCheckedLine(uint16_t line, int32_t offset) {
  // The lead is 16 characters and `line + 1` is at most 65536, five digits, so 32 bytes always
  // suffice and the conversion cannot fail.
  char text[32] = "\r Checking line ";
  constexpr size_t Lead = sizeof "\r Checking line " - 1;
  const char* end = std::to_chars(text + Lead, text + sizeof text, line + 1).ptr;
  WriteText(std::string_view(text, static_cast<size_t>(end - text)));
  LineIndexEntry(Viewer, line) = offset;
}

void CheckCompressedLines() {
  WriteLine("Checking and preparing XBIN compressed image data...");
  FailOn(XbinCheckCompressedImage(Viewer.File, Viewer.Header, Viewer.RunScratch, NoteCheckedLine));
  // Blanks the running count: back to the first column, 79 spaces over it, and back again for the
  // next text.
  WriteChar(13);
  WriteRight("", 79);
  WriteChar(13);
}

void CheckUncompressedLines() {
  WriteLine("Checking and preparing uncompressed image data...");
  // Taken before the check, which is handed the same file and may move its position.
  const int64_t start = BfPos(Viewer.File);
  FailOn(XbinCheckUncompressedImage(Viewer.File, Viewer.Header));
  // Every offset lies within the file, whose size fits 31 bits.
  const int64_t line_bytes = int64_t{Viewer.Header.width} * 2;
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
