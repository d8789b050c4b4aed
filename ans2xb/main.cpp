/*
 * Parses the command line into the shared options, then converts the inputs in order, one after
 * another. A nonzero result does not stop the loop; the largest one becomes the exit code, so 0, 2
 * and 1 give 2.
 */
#include <algorithm>
#include <string>

#include "ans2xb/ans2xb_state.h"
#include "ans2xb/convert_file.h"
#include "ans2xb/options.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/start_run_time.h"

namespace {

constexpr const char* Title = "ans2xb V1.00.  ANSI art to eXtended BIN pictures";

}  // namespace

int main(int argc, char** argv) {
  SetProgramIdentity({Title, "ans2xb V1.00.  Execution aborted.", 2});
  ParseAns2xbCommandLine(argc, argv);
  StartRunTime();
  WriteLine(Title);
  const Ans2xbOptions& options = Ans2xb.Options;
  int worst = 0;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    worst = std::max(worst, ConvertFile(options.inputs[i], options.outputs[i]));
  }
  ExitProgram(worst);
}
