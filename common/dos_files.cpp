/*
 * Works on files through the host layer that Files() returns, with a DosFile carrying the name and
 * handle from one call to the next. DosAssign binds the name, an open or create stores the handle,
 * and seeks, transfers and DosClose then use it. The calls that can stop the program test for a
 * negative handle before they reach the layer. The services that take a bare name, such as
 * DosRename and DosSameFile, leave every DosFile alone.
 */
#include "common/dos_files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/messages.h"
#include "common/runtime.h"
#include "platform/host_files.h"

// The stops report the caller's address, so these must stay real calls.

namespace {

// Strictly less, because the terminating zero needs a place too: 255 characters fit, 256 do not.
bool FitsNameText(const char* name) { return std::strlen(name) < sizeof(DosFile::name); }

// Only A-Z and a-z are folded: a byte past ASCII is part of a name in the host's own
// encoding, not a code page letter.
char FoldedLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The lengths are compared first, so one index stays in range for both texts.
bool SameButForCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    if (FoldedLetter(first[i]) != FoldedLetter(second[i])) return false;
  }
  return true;
}

// An unnamed file opens nothing; a failed open leaves the file closed.
bool Opened(DosFile& file, int handle) {
  file.handle = handle;
  return handle != HostNoHandle;
}

}  // namespace

void DosAssign(DosFile& file, const char* name) {
  // The old handle is dropped, not closed: a file still open has to go through DosClose before it
  // gets a new name.
  file.handle = -1;
  const size_t length = std::strlen(name);
  if (length >= sizeof file.name) {
    file.name[0] = '\0';
    return;
  }
  // One byte more than the length, to take the terminating zero along.
  std::memcpy(file.name, name, length + 1);
}

bool DosOpenExisting(DosFile& file, bool read_only_ok) {
  return file.name[0] != '\0' && Opened(file, Files().OpenExisting(file.name, read_only_ok));
}

bool DosOpenForReading(DosFile& file) {
  return file.name[0] != '\0' && Opened(file, Files().OpenForReading(file.name));
}

bool DosCreate(DosFile& file) {
  return file.name[0] != '\0' && Opened(file, Files().Create(file.name));
}

bool DosCreateNew(DosFile& file) {
  return file.name[0] != '\0' && Opened(file, Files().CreateNew(file.name));
}

bool DosSeek(DosFile& file, int32_t position) {
  if (file.handle < 0) return false;
  return Files().Seek(file.handle, position);
}

[[gnu::noinline]] int32_t DosRead(DosFile& file, void* destination, int32_t count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t done = Files().Read(file.handle, destination, count);
  if (done == HostIoFailed) RuntimeError(RtDiskRead, __builtin_return_address(0));
  return done;
}

// Splits the pieces into runs of at most MaxReadPieces, one transfer each: 2500 pieces go out as
// 1024, 1024 and 452.
[[gnu::noinline]] int32_t DosReadPieces(DosFile& file, const ReadPiece* pieces, int count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  static_assert(MaxReadPieces <= HostMaxReadPieces);
  HostReadPiece run[MaxReadPieces];
  int32_t done = 0;
  for (int first = 0; first < count; first += MaxReadPieces) {
    const int run_count = std::min(count - first, MaxReadPieces);
    // 64 bits, since the counts of one run can add up to more than an int32_t holds.
    int64_t wanted = 0;
    for (int i = 0; i < run_count; ++i) {
      run[i] = {pieces[first + i].destination, pieces[first + i].count};
      wanted += pieces[first + i].count;
    }
    const int32_t got = Files().ReadPieces(file.handle, run, run_count);
    // Bytes already given make a failure a short count.
    if (got == HostIoFailed && done > 0) return done;
    // Reached only while no earlier run has delivered a byte, so no data is lost by stopping here.
    if (got == HostIoFailed) RuntimeError(RtDiskRead, __builtin_return_address(0));
    done += got;
    // A short run ends the read. Going on would put later bytes of the file into the next run's
    // pieces and leave a gap before them.
    if (got < wanted) break;
  }
  return done;
}

[[gnu::noinline]] int32_t DosWrite(DosFile& file, const void* source, int32_t count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t done = Files().Write(file.handle, source, count);
  if (done == HostIoFailed) RuntimeError(RtDiskWrite, __builtin_return_address(0));
  return done;
}

[[gnu::noinline]] int32_t DosSize(DosFile& file) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t size = Files().Size(file.handle);
  // An input no program can read whole: the user is told which and why, not an address.
  if (size == HostTooLarge) FatalErrorExitingWith(1, DosTooLargeMessage(file.name));
  // Comes after the too-large test, so that case gets the message naming the file and not this
  // stop.
  if (size < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  return size;
}

// The layer's result is passed on as it is, so the caller tests for a negative value before using
// it as a size.
int32_t DosProbeSize(DosFile& file) { return Files().Size(file.handle); }

std::string DosTooLargeMessage(const std::string& name) {
  // The number printed is 2147483647, one byte below 2 GiB.
  return "File larger than " + std::to_string(DosMaxFileSize) + " bytes (2 GiB): " + name;
}

// Uses a DosFile of its own, so a file the caller has open under the same name keeps its handle. A
// name too long for DosAssign fails to open and so gives the empty text.
std::string DosTooLargeProblem(const std::string& name) {
  DosFile file;
  DosAssign(file, name.c_str());
  if (!DosOpenForReading(file)) return {};
  const bool too_large = Files().Size(file.handle) == HostTooLarge;
  DosClose(file);
  return too_large ? DosTooLargeMessage(name) : std::string();
}

// An inode number is unique only within its device, so both must match. The results of the lookups
// count as well: after two failed ones the zeros would compare as equal.
bool DosSameFile(const char* first, const char* second) {
  uint64_t first_device = 0;
  uint64_t first_inode = 0;
  uint64_t second_device = 0;
  uint64_t second_inode = 0;
  return Files().Identity(first, first_device, first_inode) &&
         Files().Identity(second, second_device, second_inode) && first_device == second_device &&
         first_inode == second_inode;
}

[[gnu::noinline]] void DosClose(DosFile& file) {
  const int handle = file.handle;
  // Cleared before the layer is called, so the file counts as closed even when the close fails; a
  // second DosClose stops the program.
  file.handle = -1;
  if (handle < 0 || !Files().Close(handle)) {
    RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  }
}

NameKind DosNameKind(const char* name) {
  switch (Files().NameKind(name)) {
    case HostNameMissing: return NameMissing;
    case HostNameRegularFile: return NameRegularFile;
    case HostNameOtherKind: break;
  }
  return NameOtherKind;
}

std::vector<std::string> DosNamesAnyCase(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash stays with the folder, so "art/Pic.XB" splits into "art/" and "Pic.XB" and joining
  // needs no separator.
  const std::string folder_part = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string_view last_part = std::string_view(path).substr(folder_part.size());
  std::vector<std::string> names;
  std::vector<std::string> found;
  // Without a folder part the current folder is read, but the names found are returned without a
  // "./" in front.
  if (!Files().FolderNames(folder_part.empty() ? "." : folder_part.c_str(), names)) return found;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!SameButForCase(name, last_part)) continue;
    const std::string full = folder_part + name;
    // The kind is looked up by the joined path, and only for names that already match.
    if (DosNameKind(full.c_str()) == NameRegularFile) found.push_back(full);
  }
  return found;
}

bool DosRename(const char* from, const char* to) {
  return FitsNameText(from) && FitsNameText(to) && Files().Rename(from, to);
}

bool DosDelete(const char* name) { return FitsNameText(name) && Files().Remove(name); }
