#pragma once
// Where a PNG goes: a temporary file beside the output, renamed into its place once the
// PNG is complete; a device or a FIFO written as it is; or standard output. Writes are
// buffered; the first failure is kept and every later write dropped, so a render can
// stop at its next check. Only the temporary file is ever removed, also when the
// program ends early.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes gathered before a write.
constexpr size_t PngOutputBufferBytes = size_t{1} << 20;

struct PngOutput {
  std::string name;  // "-" for standard output
  std::string file;  // what is written: the temporary file, or `name` itself
  int fd = -1;
  int error = 0;  // errno of the first failure
  std::vector<uint8_t> buffer;
};

// Refuses an output that is the input itself (the same device and inode); else starts
// it. Empty on success, else the message.
std::string OpenPngOutput(PngOutput& out, const std::string& name, const std::string& input);
void PngOutputWrite(PngOutput& out, const void* data, size_t count);
// Flushes and closes: true when every byte reached the output, which then takes its
// place. The temporary file of one that failed, or that is not `complete`, is removed.
bool FinishPngOutput(PngOutput& out, bool complete);
// The failure as a message naming the output.
std::string PngOutputProblem(const PngOutput& out);
