// Any bytes as a picture file: the viewer's start-up and whole check pass run on them,
// and its answer is compared with the format's rules worked out here independently
// (accepted, or which message). An accepted picture must then draw every line, at the
// left edge, at its right-most window and in between, cell for cell as decoded here.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/memory.h"
#include "common/messages.h"
#include "common/start_run_time.h"
#include "fuzz/harness_support.h"
#include "pc/display_window.h"
#include "support/xbin_reference.h"
#include "viewer/image_check.h"
#include "viewer/menu.h"
#include "viewer/show_image.h"
#include "viewer/start_up.h"
#include "viewer/viewer_state.h"

namespace {

constexpr const char* AbortLine = "Vistrel V1.00.  Execution aborted.";

void StartHarness() {
  static bool started = false;
  if (started) return;
  started = true;
  static char program[] = "vistrel";
  static char picture[] = "IN.XB";
  static char* argv[] = {program, picture, nullptr};
  ParseCommandLine(2, argv, "vistrel FILE");
  StartRunTime();
  SetProgramIdentity(
      {"Vistrel V1.00.  Viewer and checker for eXtended BIN pictures", AbortLine, 1});
}

// What a failed start or check leaves: the file open and some index blocks taken.
void ReleaseViewer() {
  BfClose(Viewer.File);
  for (int32_t*& block : Viewer.LineIndex) {
    if (block != nullptr) FreeMem(block, LineIndexBlockBytes);
    block = nullptr;
  }
}

void CheckWindow(const ReferencePicture& expected, uint16_t line, uint16_t left) {
  ImageWindow window{};
  window.top_line = line;
  window.left_column = left;
  window.rows = 1;
  window.visible_columns = static_cast<uint16_t>(expected.width < 80 ? expected.width : 80);
  DrawImageWindow(window);
  const uint16_t* cells = expected.cells.data() + size_t{line} * expected.width + left;
  for (uint32_t c = 0; c < window.visible_columns; ++c) {
    const uint8_t character = MemRead(TextWindow + 2 * c);
    const uint8_t attribute = MemRead(TextWindow + 2 * c + 1);
    if (character != (cells[c] & 0xFF) || attribute != cells[c] >> 8) {
      HarnessFailure("line " + std::to_string(line) + " drawn from column " + std::to_string(left) +
                     " differs at screen column " + std::to_string(c));
    }
  }
}

void DrawEveryLine(const ReferencePicture& expected) {
  const uint16_t visible = static_cast<uint16_t>(expected.width < 80 ? expected.width : 80);
  const auto right_most = static_cast<uint16_t>(expected.width - visible);
  for (uint32_t line = 0; line < expected.height; ++line) {
    const auto l = static_cast<uint16_t>(line);
    CheckWindow(expected, l, 0);
    CheckWindow(expected, l, static_cast<uint16_t>(right_most / 2));
    CheckWindow(expected, l, right_most);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartHarness();
  FakeFiles& files = BeginRunOnFakeFiles();
  files.Put("IN.XB", std::vector<uint8_t>(data, data + size));

  const ReferencePicture expected = CheckReference(data, size);
  bool checked = false;
  try {
    StartViewer();
    CheckImageData();
    checked = true;
  } catch (const ProgramExit&) {
  }
  const std::string message = FatalMessage(AbortLine);
  if (checked != expected.message.empty() || (!checked && message != expected.message)) {
    HarnessFailure("viewer said \"" + (checked ? std::string("accepted") : message) +
                   "\", the rules say \"" +
                   (expected.message.empty() ? "accepted" : expected.message) + "\"");
  }
  if (checked) {
    try {
      DrawEveryLine(expected);
    } catch (const ProgramExit&) {
      HarnessFailure("an accepted picture failed to draw: " + FatalMessage(AbortLine));
    }
  }
  ReleaseViewer();
  UseFileLayer(nullptr);
  return 0;
}
