#include "viewer/check_files.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/runtime.h"
#include "viewer/check_lines.h"
#include "viewer/viewer_state.h"
#include "xbin/xbin_check.h"

namespace {

void NoLineNote(uint16_t, int32_t) {}

// The rules in the viewer's order, with its messages.
std::string ProblemOf(BufferedFile& file, XbinFixedParts& parts) {
  std::string problem = XbinReadFixedParts(file, parts);
  if (!problem.empty() || parts.header.width == 0) return problem;
  if (parts.header.flags & CompressFlag) {
    return std::string(XbinCheckCompressedImage(file, parts.header, Viewer.RunScratch, NoLineNote));
  }
  return std::string(XbinCheckUncompressedImage(file, parts.header));
}

void CheckFile(const std::string& name, FileCheck& check) {
  check.name = name;
  check.sauce_read = false;
  BufferedFile& file = Viewer.File;
  BfOpen(file, name.c_str(), BfModeRead);
  if (file.Status != BfOk) {
    check.problem = "Error opening XBIN file " + name;
    return;
  }
  check.problem = ProblemOf(file, Viewer.CheckedParts);
  check.header = Viewer.CheckedParts.header;
  if (Viewer.Options.json) check.sauce_read = ReadSauceBlock(file, BfSize(file), check.sauce);
  BfClose(file);
}

// The lines go out through the C stream, as bytes: a file name is the host's, not code
// page 437 text for the console to convert. Flushed on every way out, a Ctrl-Break too.
void FlushLines() { std::fflush(stdout); }

}  // namespace

void CheckFilesAndExit() {
  AtProgramExit(FlushLines);
  FileCheck check;
  std::string line;
  bool any_failed = false;
  for (int n = 1; n <= ParamCount(); ++n) {
    CheckBreak();
    CheckFile(ParamStr(n), check);
    line.clear();
    if (Viewer.Options.json) {
      AppendCheckJson(line, check);
    } else {
      AppendCheckText(line, check);
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (!check.problem.empty()) any_failed = true;
  }
  ExitProgram(any_failed ? 1 : 0);
}
