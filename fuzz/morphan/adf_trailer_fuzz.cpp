// Any bytes as an ADF: the converter's trailer probe and line count run on them, and
// the outcome (the number of lines and the palette position, or which message) is
// compared with the trailer rules worked out here from the bytes. Inputs outside the
// documented limits (too short, a comment block before the start, a line count beyond
// 16 bits) get the converter's own messages, expected here in the order it tests them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/messages.h"
#include "common/start_run_time.h"
#include "fuzz/harness_support.h"
#include "morphan/adf_input.h"
#include "morphan/morphan_state.h"

namespace {

constexpr const char* AbortLine = "MORPHAN V1.00.  Execution aborted.";

struct Expected {
  std::string message;  // empty: converted with `lines`
  uint16_t lines = 0;
};

uint32_t ReadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

Expected ExpectedOutcome(const uint8_t* data, size_t size) {
  const auto length = static_cast<int64_t>(size);
  if (length < 128) return {"ADF file too short for SAUCE info"};
  int64_t data_length = length;
  const uint8_t* record = data + size - 128;
  if (std::memcmp(record, "SAUCE", 5) == 0) {
    data_length -= 128;
    const int comments = record[104];
    if (comments > 0) {
      const int64_t block = int64_t{comments} * 64 + 5;
      if (data_length < block) return {"SAUCE COMMENT block lies before start of ADF file"};
      if (std::memcmp(data + (data_length - block), "COMNT", 5) != 0) {
        return {"Invalid SAUCE COMMENT block in ADF"};
      }
      data_length -= block;
    }
    data_length -= 1;
    if (ReadU32(record + 90) != data_length) {
      return {"Calculated size of ADF and size according to SAUCE don't match"};
    }
  }
  const int64_t lines = (data_length - 4193) / 160;
  if (data_length < 4034 || lines > 65535) return {"Number of lines in ADF file out of range"};
  return {"", static_cast<uint16_t>(lines)};
}

void StartHarness() {
  static bool started = false;
  if (started) return;
  started = true;
  static char program[] = "morphan";
  static char* argv[] = {program, nullptr};
  ParseCommandLine(1, argv, "morphan ADFFILE XBINFILE");
  StartRunTime();
  SetProgramIdentity({"MORPHAN Converter V1.00.", AbortLine, 2});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartHarness();
  FakeFiles& files = BeginRunOnFakeFiles();
  files.Put("IN.ADF", std::vector<uint8_t>(data, data + size));
  Morphan.AdfName = "IN.ADF";

  const Expected expected = ExpectedOutcome(data, size);
  bool read = false;
  try {
    ReadAdfLayout();
    read = true;
  } catch (const ProgramExit&) {
  }
  const std::string message = FatalMessage(AbortLine);
  if (read != expected.message.empty()) {
    HarnessFailure(read ? "converted an ADF the rules refuse: " + expected.message
                        : "refused an ADF the rules take: " + message);
  }
  if (read && (Morphan.Lines != expected.lines || BfPos(Morphan.Adf) != 1)) {
    HarnessFailure("got " + std::to_string(Morphan.Lines) + " lines at position " +
                   std::to_string(BfPos(Morphan.Adf)) + ", the rules say " +
                   std::to_string(expected.lines) + " lines at 1");
  }
  if (!read && message != expected.message) {
    HarnessFailure("said \"" + message + "\", the rules say \"" + expected.message + "\"");
  }
  BfClose(Morphan.Adf);
  UseFileLayer(nullptr);
  return 0;
}
