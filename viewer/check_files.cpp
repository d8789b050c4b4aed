#include "viewer/check_files.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/dos_files.h"
#include "common/runtime.h"
#include "viewer/check_lines.h"
#include "viewer/convert_for_viewing.h"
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

// A file of another kind is checked by converting it, as the viewer would show it.
void CheckConvertedFile(const std::string& name, FileCheck& check) {
  ArtLoad art;
  ArtPicture picture;
  check.problem = ConvertPicture(name, art, picture);
  check.header = picture.header;
  check.sauce = art.sauce;
  check.sauce_read = true;
}

void CheckFile(const std::string& name, FileCheck& check) {
  check.name = name;
  check.sauce_read = false;
  // Found before reading, where it would stop the run: the files after it are checked.
  check.problem = DosTooLargeProblem(name);
  if (!check.problem.empty()) return;
  if (Viewer.Options.convert) {
    CheckConvertedFile(name, check);
    return;
  }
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

// The lines are already shown text (a file name is not code page 437 text for the
// console to convert), and go out whole lines in each write: runs side by side on one
// output (xargs -P) then never split each other's lines. Up to a pipe's atomic write at
// once.
constexpr size_t WriteBytes = 4096;

void WriteCheckLines() {
  std::fwrite(Viewer.CheckLines.data(), 1, Viewer.CheckLines.size(), stdout);
  Viewer.CheckLines.clear();
}

void AddCheckLine(const std::string& line) {
  if (Viewer.CheckLines.size() + line.size() > WriteBytes) WriteCheckLines();
  Viewer.CheckLines += line;
}

}  // namespace

void CheckFilesAndExit() {
  // Unbuffered, so that each write is one of whole lines; on every way out, a
  // Ctrl-Break too, the lines checked so far are written.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  AtProgramExit(WriteCheckLines);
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
    AddCheckLine(line);
    if (!check.problem.empty()) any_failed = true;
  }
  ExitProgram(any_failed ? 1 : 0);
}
