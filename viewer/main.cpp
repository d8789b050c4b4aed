/*
 * Parses the command line, then either checks files or runs the viewer. Check mode exits before
 * the display is started. The SAUCE report must come before the menu, whose shutdown closes the
 * file it may read from.
 */
#include "common/command_line.h"
#include "common/messages.h"
#include "common/start_run_time.h"
#include "frontend/display.h"
#include "viewer/check_files.h"
#include "viewer/image_check.h"
#include "viewer/menu.h"
#include "viewer/sauce_report.h"
#include "viewer/start_up.h"
#include "viewer/viewer_options.h"
#include "viewer/viewer_state.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, ViewerHelp, ViewerOptionGroup(DisplayOptionGroup()));
  CheckViewerCommandLine();
  StartRunTime();
  SetProgramIdentity({"Vistrel V1.00.  Viewer and checker for eXtended BIN pictures",
                      "Vistrel V1.00.  Execution aborted.", 1});
  if (Viewer.Options.check) CheckFilesAndExit();
  StartDisplay(DisplayOptions());
  StartViewer();
  CheckImageData();
  if (Viewer.Options.sauce) ReportSauce();
  RunMenuAndShutDown();
}
