#include "xb2png/png_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/dos_files.h"
#include "common/runtime.h"

namespace {

constexpr size_t BufferSize = size_t{1} << 20;

// The output being written, for removal on an early exit.
PngOutput* unfinished = nullptr;
bool removal_registered = false;

void RemoveUnfinished() {
  if (unfinished && unfinished->created) ::unlink(unfinished->name.c_str());
  unfinished = nullptr;
  removal_registered = false;
}

// Writes all of `count` bytes, keeping the first failure.
void WriteAll(PngOutput& out, const uint8_t* data, size_t count) {
  while (count > 0 && out.error == 0) {
    const ssize_t n = ::write(out.fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) out.error = errno;
    // A short write is a full device or a file-size limit.
    if (n == 0) out.error = ENOSPC;
    if (n <= 0) break;
    data += n;
    count -= static_cast<size_t>(n);
  }
}

void Flush(PngOutput& out) {
  WriteAll(out, out.buffer.data(), out.buffer.size());
  out.buffer.clear();
}

}  // namespace

std::string OpenPngOutput(PngOutput& out, const std::string& name, const std::string& input) {
  out = PngOutput{};
  out.name = name;
  out.buffer.reserve(BufferSize);
  if (name == "-") {
    out.fd = 1;
    // Standard output redirected onto the picture would grow it while it is read.
    if (DosSameFile("/dev/stdout", input.c_str()))
      return "Standard output is the input " + input + ": not written";
    return {};
  }
  // Creating the output over the input would truncate the picture before it is read.
  if (DosSameFile(name.c_str(), input.c_str()))
    return "Error creating " + name + ": it is the input";
  out.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd < 0) return "Error creating " + name + ": " + std::strerror(errno);
  out.created = true;
  if (!removal_registered) AtProgramExit(RemoveUnfinished);
  removal_registered = true;
  unfinished = &out;
  return {};
}

void PngOutputWrite(PngOutput& out, const void* data, size_t count) {
  if (out.error != 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (out.buffer.size() + count > BufferSize) Flush(out);
  if (count >= BufferSize) {
    WriteAll(out, bytes, count);
  } else {
    out.buffer.insert(out.buffer.end(), bytes, bytes + count);
  }
}

bool FinishPngOutput(PngOutput& out, bool complete) {
  if (complete) Flush(out);
  if (out.created) {
    if (::close(out.fd) != 0 && out.error == 0) out.error = errno;
    if (out.error != 0 || !complete) ::unlink(out.name.c_str());
  }
  if (unfinished == &out) unfinished = nullptr;
  out.fd = -1;
  return out.error == 0;
}

std::string PngOutputProblem(const PngOutput& out) {
  const std::string name = out.name == "-" ? "standard output" : out.name;
  return "Error writing " + name + ": " + std::strerror(out.error);
}
