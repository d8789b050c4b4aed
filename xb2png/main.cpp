#include <algorithm>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/start_run_time.h"
#include "xb2png/options.h"
#include "xb2png/render_file.h"
#include "xb2png/xb2png_state.h"

namespace {

constexpr const char* Title = "xb2png V1.00.  XBIN, ADF, BIN and ANSI pictures as PNG images";

std::string OutputInFolder(const std::string& folder, const std::string& input) {
  const size_t slash = input.find_last_of('/');
  const std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
  return folder + "/" + base + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramIdentity({Title, "xb2png V1.00.  Execution aborted.", 2});
  ParseXb2pngCommandLine(argc, argv);
  StartRunTime();
  const Xb2pngOptions& options = Xb2png.options;
  // The image on standard output leaves the messages to standard error.
  if (options.output == "-") ConsoleToStandardError();
  WriteLine(Title);
  int worst = 0;
  for (const std::string& input : options.inputs) {
    const std::string output =
        options.output_dir.empty() ? options.output : OutputInFolder(options.output_dir, input);
    worst = std::max(worst, RenderFile(input, output));
  }
  ExitProgram(worst);
}
