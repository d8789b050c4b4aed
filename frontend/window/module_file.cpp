/*
 * Reads a module's ELF headers with plain file calls, so nothing of it is mapped or run, and
 * answers with a reason, or an empty string when no problem was found. The public call opens the
 * path and reports system errors. ElfProblem then goes from the ELF header to the tables it names
 * and on to the segments, each step relying on the sizes checked before it.
 */
#include "frontend/window/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

// The program's own ELF header, mapped with it (the linker gives it this name): a
// module must be of the same class, byte order and machine.
extern const ElfW(Ehdr) __ehdr_start;

namespace {

constexpr char CutShort[] = "it is cut short";
constexpr char NotAModule[] = "it is not a shared object of this machine";

// pread may give fewer bytes than asked, so the loop goes on from where it stopped; the file
// ending before `count` bytes is a failure.
bool ReadAt(int fd, uint64_t offset, void* into, size_t count) {
  auto* bytes = static_cast<char*>(into);
  while (count > 0) {
    const ssize_t n = pread(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Whether `length` bytes at `offset` lie within a file of `size` bytes.
bool Within(uint64_t offset, uint64_t length, uint64_t size) {
  // Subtracting cannot wrap as a sum could: for size 100, offset 90 and length 20, 20 > 10 fails.
  return offset <= size && length <= size - offset;
}

std::string ElfProblem(int fd, uint64_t size) {
  ElfW(Ehdr) header{};
  // The magic comes first, so a short text file is called no module rather than cut short.
  if (size >= SELFMAG &&
      (!ReadAt(fd, 0, &header, SELFMAG) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)) {
    return NotAModule;
  }
  if (size < sizeof header || !ReadAt(fd, 0, &header, sizeof header)) return CutShort;
  const ElfW(Ehdr)& own = __ehdr_start;
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine ||
      header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return NotAModule;
  }
  if (!Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), size) ||
      !Within(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size)) {
    return CutShort;
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) {
    return CutShort;
  }
  for (const ElfW(Phdr) & segment : segments) {
    // The size in the file counts, not the larger one in memory, whose rest is filled with zeros.
    if (segment.p_type == PT_LOAD && !Within(segment.p_offset, segment.p_filesz, size)) {
      return CutShort;
    }
  }
  return {};
}

}  // namespace

std::string ModuleFileProblem(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string problem;
  if (fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a file";
  } else {
    problem = ElfProblem(fd, static_cast<uint64_t>(info.st_size));
  }
  close(fd);
  return problem;
}
