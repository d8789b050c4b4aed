#pragma once
// An output file written whole or not at all: the data goes to a new temporary file
// beside the output, renamed into its place only once it is complete. A temporary file
// is removed on every way out, signals included, and nothing else is ever removed.
#include <string>

// A temporary name in the output's folder for `output`, created empty and registered for
// removal; empty when it cannot be created (or another is still unfinished). An output
// that exists and is not a regular file (a device, a FIFO) is written directly: its own
// name is returned, and committing or abandoning it does nothing.
std::string StartOutputFile(const std::string& output);
// Renames the finished temporary file onto the output; false when that fails (the
// temporary file is then removed).
bool CommitOutputFile(const std::string& temporary, const std::string& output);
// Removes an unfinished temporary file.
void AbandonOutputFile(const std::string& temporary);
