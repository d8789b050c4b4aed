/*
 * Runs three set-up steps in turn, ending with the heap capacity option.
 */
#include "common/start_run_time.h"

#include "common/command_line.h"
#include "platform/heap_model.h"
#include "platform/host_files.h"
#include "platform/signals.h"

void StartRunTime() {
  ReserveStandardDescriptors();
  InstallSignalHandling();
  HeapSetCapacity(HeapOption());
}
