#pragma once
// An output file written whole or not at all: the data goes to a new temporary file
// beside the output, renamed into its place only once it is complete. A temporary file
// is removed on every way out, signals included, and nothing else is ever removed.
#include <string>
#include <vector>

// A temporary name in the output's folder for `output`, created empty and registered for
// removal; empty when it cannot be created (or two others are still unfinished), with
// errno saying why. An output that exists and is not a regular file (a device, a FIFO)
// is written directly: its own name is returned, and committing or abandoning it does
// nothing.
std::string StartOutputFile(const std::string& output);
// Renames the finished temporary file onto the output; false when that fails (the
// temporary file is then removed, and errno says why). A link at the output's name is
// replaced by the file, as a move replaces it; the file it named stays as it was.
bool CommitOutputFile(const std::string& temporary, const std::string& output);
// A new file in `folder` for data only this run reads (never committed), named after
// `stem`, registered for removal as an output's temporary file is; empty when it cannot
// be created. Whatever is already there under any name is never written.
std::string StartTemporaryFile(const std::string& folder, const std::string& stem);
// Removes an unfinished temporary file.
void AbandonOutputFile(const std::string& temporary);
// Makes `folder`, with its parents, when it is missing; empty when it is a folder that
// takes new files, else the reason. For a run that must stop before it starts rather
// than fail at each output.
std::string PrepareOutputFolder(const std::string& folder);

// Two inputs of one run that come to one output, the second replacing the first: the
// problem ("A and B would both be " + `made` + " into OUT"), else empty.
std::string SharedOutputProblem(const std::vector<std::string>& inputs,
                                const std::vector<std::string>& outputs, const std::string& made);
