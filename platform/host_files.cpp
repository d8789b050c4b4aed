#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

bool WriteAccessRefused(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// A full disk or a file-size limit ends a write early; the caller sees a short count.
bool DeviceFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The host position of each descriptor as this layer last left it. Knowing it spares a
// system call in every transfer (the room test below) and the seek of a block that
// starts where the previous transfer ended, which is how files are written and read
// block after block.
constexpr int64_t PositionUnknown = -1;   // after a failure: ask the host
constexpr int64_t PositionNone = -2;      // not seekable (a pipe, a device)

struct KnownPositions {
  std::vector<int64_t> by_descriptor;

  int64_t& At(int fd) {
    const auto index = static_cast<size_t>(fd);
    if (by_descriptor.size() <= index) by_descriptor.resize(index + 1, PositionUnknown);
    return by_descriptor[index];
  }
  // The position now, asking the host only when it is not known.
  int64_t Current(int fd) {
    int64_t& known = At(fd);
    if (known == PositionUnknown) {
      const off_t position = ::lseek(fd, 0, SEEK_CUR);
      known = position < 0 ? PositionNone : position;
    }
    return known;
  }
  void Advance(int fd, int32_t done) {
    int64_t& known = At(fd);
    if (known >= 0) known += done;
  }
};

KnownPositions known_positions;

// Positions are signed 32-bit for the programs: how many bytes a transfer may move
// before the position would leave that range.
int64_t RoomBelowPositionLimit(int fd) {
  const int64_t position = known_positions.Current(fd);
  if (position == PositionNone) return INT32_MAX;  // no position to leave the range
  return int64_t{INT32_MAX} - position;
}

struct PosixFiles final : FileLayer {
  bool OpenExisting(DosFile& file, bool allow_read_only) override {
    int fd = OpenRetrying(file.name, O_RDWR);
    if (fd < 0 && allow_read_only && WriteAccessRefused(errno)) {
      fd = OpenRetrying(file.name, O_RDONLY);
    }
    if (fd < 0) return false;
    file.handle = fd;
    known_positions.At(fd) = PositionUnknown;
    return true;
  }

  bool Create(DosFile& file) override {
    int fd = OpenRetrying(file.name, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    file.handle = fd;
    known_positions.At(fd) = PositionUnknown;
    return true;
  }

  bool Seek(DosFile& file, int32_t position) override {
    if (position < 0) return false;
    int64_t& known = known_positions.At(file.handle);
    if (known == position) return true;
    const bool moved = ::lseek(file.handle, position, SEEK_SET) == position;
    known = moved ? position : PositionUnknown;
    return moved;
  }

  int32_t Read(DosFile& file, void* destination, int32_t count) override {
    if (count < 0) return HostIoFailed;
    // Bytes beyond the 31-bit range are unreachable for the programs: a short count.
    int64_t room = RoomBelowPositionLimit(file.handle);
    if (room < count) count = static_cast<int32_t>(room < 0 ? 0 : room);
    auto* bytes = static_cast<uint8_t*>(destination);
    int32_t done = 0;
    while (done < count) {
      ssize_t n = ::read(file.handle, bytes + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        known_positions.At(file.handle) = PositionUnknown;
        return HostIoFailed;
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
    }
    known_positions.Advance(file.handle, done);
    return done;
  }

  int32_t Write(DosFile& file, const void* source, int32_t count) override {
    // A file that grows to 2 GiB could no longer be measured or addressed.
    if (count < 0 || RoomBelowPositionLimit(file.handle) < count) return HostIoFailed;
    const auto* bytes = static_cast<const uint8_t*>(source);
    int32_t done = 0;
    while (done < count) {
      ssize_t n = ::write(file.handle, bytes + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && DeviceFull(errno)) break;
      if (n < 0) {
        known_positions.At(file.handle) = PositionUnknown;
        return HostIoFailed;
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
    }
    known_positions.Advance(file.handle, done);
    return done;
  }

  int32_t Size(DosFile& file) override {
    struct stat info {};
    if (::fstat(file.handle, &info) != 0) return HostIoFailed;
    if (info.st_size > INT32_MAX) return HostIoFailed;
    return static_cast<int32_t>(info.st_size);
  }

  bool Close(DosFile& file) override {
    known_positions.At(file.handle) = PositionUnknown;
    int result = ::close(file.handle);
    file.handle = -1;
    // On Linux the descriptor is gone even when close reports EINTR; retrying could
    // close a descriptor that another open has reused.
    return result == 0 || errno == EINTR;
  }

  bool Identity(const char* name, uint64_t& device, uint64_t& inode) override {
    struct stat info {};
    if (::stat(name, &info) != 0) return false;
    device = static_cast<uint64_t>(info.st_dev);
    inode = static_cast<uint64_t>(info.st_ino);
    return true;
  }
};

PosixFiles host_files;
FileLayer* installed_layer = nullptr;

}  // namespace

FileLayer& Files() { return installed_layer ? *installed_layer : host_files; }

void UseFileLayer(FileLayer* layer) { installed_layer = layer; }
