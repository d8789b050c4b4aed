#pragma once
// The one-key display menu, then shutdown: closes the file, frees the index, exit 0.
[[noreturn]] void RunMenuAndShutDown();
// Closes the file and releases the line index, block 0 first.
void ShutDownViewer();
