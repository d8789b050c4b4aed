/*
 * Runs the combiner as one fixed sequence: arguments, tiles, then the XBIN. The steps share the
 * global Quiltor, so each needs the ones before it.
 */
#include "common/command_line.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/start_run_time.h"
#include "quiltor/help.h"
#include "quiltor/start_up.h"
#include "quiltor/tile_grid.h"
#include "quiltor/write_xbin.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, QuiltorHelp);
  StartRunTime();
  SetProgramIdentity({"QUILTOR Converter V1.00.", "QUILTOR V1.00.  Execution aborted.", 2});
  StartQuiltor();
  LoadTileGrid();
  WriteCombinedXbin();
  ExitProgram(0);
}
