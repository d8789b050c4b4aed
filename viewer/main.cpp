#include "common/command_line.h"
#include "common/messages.h"
#include "common/start_run_time.h"
#include "frontend/display.h"
#include "viewer/image_check.h"
#include "viewer/menu.h"
#include "viewer/start_up.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, "vistrel FILE", DisplayOptionGroup());
  StartRunTime();
  SetProgramIdentity({"Vistrel V1.00.  Viewer and checker for eXtended BIN pictures",
                      "Vistrel V1.00.  Execution aborted.", 1});
  StartDisplay(DisplayOptions());
  StartViewer();
  CheckImageData();
  RunMenuAndShutDown();
}
