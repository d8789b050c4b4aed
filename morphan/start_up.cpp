/*
 * Shows the banner, then either stores both file names for the later steps or prints the usage and
 * ends the run, so conversion starts only with exactly two arguments.
 */
#include "morphan/start_up.h"

#include "common/command_line.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "morphan/morphan_state.h"

void StartMorphan() {
  WriteBanner();
  if (ParamCount() != 2) {
    WriteLine("MORPHAN converts ADF files to XBIN.");
    WriteLineEnd();
    WriteLine("Correct Syntax:  MORPHAN <ADFFILE> <XBINFILE>");
    WriteLineEnd();
    ExitProgram(1);
  }
  Morphan.AdfName = ParamStr(1);
  Morphan.XbinName = ParamStr(2);
}
