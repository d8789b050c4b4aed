#include "xb2png/png_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/dos_files.h"
#include "common/output_file.h"
#include "common/runtime.h"
#include "xb2png/xb2png_state.h"

namespace {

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
  out.buffer.reserve(PngOutputBufferBytes);
  if (name == "-") {
    out.fd = 1;
    if (Xb2png.StandardOutputClosed) {
      out.error = EBADF;
      return PngOutputProblem(out);
    }
    // Standard output redirected onto the picture would grow it while it is read.
    if (DosSameFile("/dev/stdout", input.c_str()))
      return "Standard output is the input " + input + ": not written";
    return {};
  }
  // The output put in the input's place would lose the picture.
  if (DosSameFile(name.c_str(), input.c_str()))
    return "Error creating " + name + ": it is the input";
  out.file = StartOutputFile(name);
  if (out.file.empty()) return "Error creating " + name + ": " + std::strerror(errno);
  out.fd = ::open(out.file.c_str(), O_WRONLY | O_CLOEXEC);
  if (out.fd < 0) {
    const int open_error = errno;
    AbandonOutputFile(out.file);
    return "Error creating " + name + ": " + std::strerror(open_error);
  }
  return {};
}

void PngOutputWrite(PngOutput& out, const void* data, size_t count) {
  if (out.error != 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (out.buffer.size() + count > PngOutputBufferBytes) Flush(out);
  if (count >= PngOutputBufferBytes) {
    WriteAll(out, bytes, count);
  } else {
    out.buffer.insert(out.buffer.end(), bytes, bytes + count);
  }
}

bool FinishPngOutput(PngOutput& out, bool complete) {
  if (complete) Flush(out);
  if (out.name != "-") {
    if (::close(out.fd) != 0 && out.error == 0) out.error = errno;
    if (out.error != 0 || !complete) {
      AbandonOutputFile(out.file);
    } else {
      // A Ctrl-Break while the file was written ends the run here, its output removed.
      CheckBreak();
      if (!CommitOutputFile(out.file, out.name)) out.error = errno;
    }
  }
  out.fd = -1;
  return out.error == 0;
}

std::string PngOutputProblem(const PngOutput& out) {
  const std::string name = out.name == "-" ? "standard output" : out.name;
  return "Error writing " + name + ": " + std::strerror(out.error);
}
