#include "common/command_line.h"
#include "common/runtime.h"
#include "common/start_run_time.h"

int main(int argc, char** argv) {
  ParseCommandLine(argc, argv, "ans2xb [options] INPUT [OUTPUT]");
  StartRunTime();
  ExitProgram(1);
}
