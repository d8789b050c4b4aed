#pragma once
// Where a PNG goes: a file created for it, or standard output. Writes are buffered; the
// first failure is kept and every later write dropped, so a render can stop at its next
// check. A file that was not completed is removed, also when the program ends early.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngOutput {
  std::string name;  // "-" for standard output
  int fd = -1;
  bool created = false;  // a file of ours, removed unless completed
  int error = 0;         // errno of the first failure
  std::vector<uint8_t> buffer;
};

// Refuses an output that is the input itself (the same device and inode); else creates
// it. Empty on success, else the message.
std::string OpenPngOutput(PngOutput& out, const std::string& name, const std::string& input);
void PngOutputWrite(PngOutput& out, const void* data, size_t count);
// Flushes and closes: true when every byte reached the file. An output that failed, or
// that is not `complete`, is removed.
bool FinishPngOutput(PngOutput& out, bool complete);
// The failure as a message naming the output.
std::string PngOutputProblem(const PngOutput& out);
