#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "common/output_file.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "common/start_run_time.h"
#include "xb2png/options.h"
#include "xb2png/render_file.h"
#include "xb2png/xb2png_state.h"

namespace {

constexpr const char* Title = "xb2png V1.00.  XBIN, ADF, BIN and ANSI pictures as PNG images";

// Made before anything is rendered, as the snapshots' folder is: a folder that can take
// no PNG stops the run before it starts instead of failing once for each file.
void PrepareFolder(const std::string& folder) {
  const std::string problem = PrepareOutputFolder(folder);
  if (problem.empty()) return;
  std::fprintf(stderr, "Cannot write PNG images into %s: %s\n", ShownName(folder).c_str(),
               problem.c_str());
  ExitProgram(1);
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramIdentity({Title, "xb2png V1.00.  Execution aborted.", 2});
  ParseXb2pngCommandLine(argc, argv);
  Xb2png.StandardOutputClosed = fcntl(1, F_GETFD) == -1;
  StartRunTime();
  const Xb2pngOptions& options = Xb2png.Options;
  if (!options.output_dir.empty()) PrepareFolder(options.output_dir);
  // The image on standard output leaves the messages to standard error.
  if (options.outputs.front() == "-") ConsoleToStandardError();
  WriteLine(Title);
  int worst = 0;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    worst = std::max(worst, RenderFile(options.inputs[i], options.outputs[i]));
  }
  ExitProgram(worst);
}
