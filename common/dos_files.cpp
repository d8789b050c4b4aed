#include "common/dos_files.h"

#include <cstring>

#include "common/runtime.h"

// The stops report the caller's address, so these must stay real calls.

namespace {

bool FitsNameText(const char* name) { return std::strlen(name) < sizeof(DosFile::name); }

}  // namespace

void DosAssign(DosFile& file, const char* name) {
  file.handle = -1;
  const size_t length = std::strlen(name);
  if (length >= sizeof file.name) {
    file.name[0] = '\0';
    return;
  }
  std::memcpy(file.name, name, length + 1);
}

bool DosOpenExisting(DosFile& file, bool read_only_ok) {
  return file.name[0] != '\0' && Files().OpenExisting(file, read_only_ok);
}

bool DosOpenForReading(DosFile& file) {
  return file.name[0] != '\0' && Files().OpenForReading(file);
}

bool DosCreate(DosFile& file) { return file.name[0] != '\0' && Files().Create(file); }

bool DosCreateNew(DosFile& file) { return file.name[0] != '\0' && Files().CreateNew(file); }

bool DosSeek(DosFile& file, int32_t position) {
  if (file.handle < 0) return false;
  return Files().Seek(file, position);
}

[[gnu::noinline]] int32_t DosRead(DosFile& file, void* destination, int32_t count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t done = Files().Read(file, destination, count);
  if (done == HostIoFailed) RuntimeError(RtDiskRead, __builtin_return_address(0));
  return done;
}

[[gnu::noinline]] int32_t DosReadPieces(DosFile& file, const ReadPiece* pieces, int count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t done = Files().ReadPieces(file, pieces, count);
  if (done == HostIoFailed) RuntimeError(RtDiskRead, __builtin_return_address(0));
  return done;
}

[[gnu::noinline]] int32_t DosWrite(DosFile& file, const void* source, int32_t count) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t done = Files().Write(file, source, count);
  if (done == HostIoFailed) RuntimeError(RtDiskWrite, __builtin_return_address(0));
  return done;
}

[[gnu::noinline]] int32_t DosSize(DosFile& file) {
  if (file.handle < 0) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  int32_t size = Files().Size(file);
  if (size == HostIoFailed) RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  return size;
}

int32_t DosProbeSize(DosFile& file) { return Files().Size(file); }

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
  if (file.handle < 0 || !Files().Close(file)) {
    RuntimeError(RtFileNotOpen, __builtin_return_address(0));
  }
}

HostNameKind DosNameKind(const char* name) { return Files().NameKind(name); }

bool DosRename(const char* from, const char* to) {
  return FitsNameText(from) && FitsNameText(to) && Files().Rename(from, to);
}

bool DosDelete(const char* name) { return FitsNameText(name) && Files().Remove(name); }
