#include "common/command_line.h"
#include "common/messages.h"
#include "platform/frontend/display.h"
#include "viewer/image_check.h"
#include "viewer/menu.h"
#include "viewer/start_up.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, "vistrel FILE");
  SetProgramIdentity({"Vistrel V1.00.  Viewer and checker for eXtended BIN pictures",
                      "Vistrel V1.00.  Execution aborted.", 1});
  StartDisplay(Options());
  StartViewer();
  CheckImageData();
  RunMenuAndShutDown();
}
