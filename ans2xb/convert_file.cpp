#include "ans2xb/convert_file.h"

#include "ans2xb/ans2xb_state.h"
#include "art/art_xbin_write.h"
#include "bufile/buffered_file.h"
#include "common/console.h"
#include "common/dos_files.h"
#include "common/output_file.h"
#include "common/runtime.h"

namespace {

// The problem may name the input or the output.
int Fail(const std::string& input, const std::string& problem, int code) {
  WriteName(input);
  WriteText(": ");
  WriteName(problem);
  WriteLineEnd();
  return code;
}

// The picture into the temporary file (or the device); empty when all of it reached the
// file, else the problem.
std::string WritePicture(const std::string& temporary, const std::string& output) {
  BufferedFile out;
  BfCreate(out, temporary.c_str());
  const bool opened = out.Status == BfOk;
  const bool written = opened && WriteArtXbin(out, Ans2xb.Picture, Ans2xb.Art);
  // The last block reaches the file only here.
  BfClose(out);
  if (!opened) return "Error creating " + output;
  if (!written || out.Status != BfOk) return "Error writing " + output;
  return {};
}

void WriteNotes(const std::string& input) {
  for (const std::string& note : ArtPictureNotes(Ans2xb.Picture)) {
    WriteName(input);
    WriteText(": ");
    WriteShown(note);
    WriteLineEnd();
  }
}

}  // namespace

int ConvertFile(const std::string& input, const std::string& output) {
  // The art of the previous input is let go before the next one is read.
  Ans2xb.Art = ArtLoad{};
  // Found before loading, where it would stop the run: the inputs after it are converted.
  std::string problem = DosTooLargeProblem(input);
  if (problem.empty()) problem = LoadArtFile(input, Ans2xb.Options.load, Ans2xb.Art);
  if (!problem.empty()) return Fail(input, problem, 1);
  MakeArtPicture(Ans2xb.Art, Ans2xb.Picture);

  // The output put in the input's place would lose the art.
  for (const std::string& other : Ans2xb.Options.inputs) {
    if (DosSameFile(output.c_str(), other.c_str())) {
      const std::string which = other == input ? "the input" : "the input " + other;
      return Fail(input, "Error creating " + output + ": it is " + which, 2);
    }
  }
  const std::string temporary = StartOutputFile(output);
  if (temporary.empty()) return Fail(input, "Error creating " + output, 2);
  problem = WritePicture(temporary, output);
  if (!problem.empty()) {
    AbandonOutputFile(temporary);
    return Fail(input, problem, 2);
  }
  // A Ctrl-Break while the file was written ends the run here, its output removed.
  CheckBreak();
  if (!CommitOutputFile(temporary, output)) return Fail(input, "Error creating " + output, 2);
  const XbinHeader& header = Ans2xb.Picture.header;
  WriteName(input);
  WriteText(" -> ");
  WriteName(output);
  WriteLine(" (" + std::to_string(header.width) + " x " + std::to_string(header.height) + ")");
  WriteNotes(input);
  return 0;
}
