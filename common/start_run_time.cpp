#include "common/start_run_time.h"

#include "common/command_line.h"
#include "platform/heap_model.h"
#include "platform/signals.h"

void StartRunTime() {
  InstallSignalHandling();
  HeapSetCapacity(HeapOption());
}
