/*
 * Runs the conversion in a fixed order: StartMorphan stores the names ReadAdfLayout opens, and
 * that leaves the ADF at its palette, where WriteConvertedXbin begins reading.
 */
#include "common/command_line.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/start_run_time.h"
#include "morphan/adf_input.h"
#include "morphan/help.h"
#include "morphan/start_up.h"
#include "morphan/write_xbin.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, MorphanHelp);
  StartRunTime();
  SetProgramIdentity({"MORPHAN Converter V1.00.", "MORPHAN V1.00.  Execution aborted.", 2});
  StartMorphan();
  ReadAdfLayout();
  WriteConvertedXbin();
  ExitProgram(0);
}
