#pragma once
// The run time's start, once the command line is parsed and before any file is opened:
// the standard descriptors held open (a closed one would be taken by the first file
// opened, and console text would go into it), the signals as the programs expect them,
// and the heap capacity of --heap.
void StartRunTime();
