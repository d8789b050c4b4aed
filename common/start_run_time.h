#pragma once
// The run time's start, once the command line is parsed: the signals as the programs
// expect them, and the heap capacity of --heap.
void StartRunTime();
