#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool WriteAccessRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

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
constexpr int64_t PositionUnknown = -1;  // after a failure: ask the host
constexpr int64_t PositionNone = -2;     // not seekable (a pipe, a device)
// The length of a file this layer created, grown by its writes since; unknown for a
// file opened as it was found. Knowing it answers a read at or past the end, the load
// of each new block of a file being written, without asking the host.
constexpr int64_t SizeUnknown = -1;

struct KnownPositions {
  struct Known {
    int64_t position = PositionUnknown;
    int64_t size = SizeUnknown;
  };
  std::vector<Known> by_descriptor;

  Known& Of(int fd) {
    const auto index = static_cast<size_t>(fd);
    if (by_descriptor.size() <= index) by_descriptor.resize(index + 1);
    return by_descriptor[index];
  }
  int64_t& At(int fd) { return Of(fd).position; }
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
  // After a write of `done` bytes that left the position known, the file reaches it.
  void Wrote(int fd, int32_t done) {
    Known& known = Of(fd);
    Advance(fd, done);
    if (known.position < 0) {
      known.size = SizeUnknown;
    } else if (known.size != SizeUnknown && known.size < known.position) {
      known.size = known.position;
    }
  }
  // The whole rest of the file lies behind the position: nothing for a read.
  bool AtKnownEnd(int fd) {
    const Known& known = Of(fd);
    return known.size != SizeUnknown && known.position >= known.size;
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
  int OpenExisting(const char* name, bool allow_read_only) override {
    int fd = OpenRetrying(name, O_RDWR);
    if (fd < 0 && allow_read_only && WriteAccessRefused(errno)) {
      fd = OpenRetrying(name, O_RDONLY);
    }
    if (fd < 0) return HostNoHandle;
    known_positions.Of(fd) = {};
    return fd;
  }

  int OpenForReading(const char* name) override {
    // Without O_NONBLOCK a FIFO would block the open until some writer came along.
    const int fd = OpenRetrying(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return HostNoHandle;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return HostNoHandle;
    }
    known_positions.Of(fd) = {};
    return fd;
  }

  int Create(const char* name) override {
    int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return HostNoHandle;
    // Only a plain file is known to be empty now; a device or a pipe is asked.
    struct stat info {};
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    known_positions.Of(fd) = plain ? KnownPositions::Known{0, 0} : KnownPositions::Known{};
    return fd;
  }

  int CreateNew(const char* name) override {
    const int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return HostNoHandle;
    known_positions.Of(fd) = KnownPositions::Known{0, 0};
    return fd;
  }

  bool Seek(int handle, int32_t position) override {
    if (position < 0) return false;
    int64_t& known = known_positions.At(handle);
    if (known == position) return true;
    const bool moved = ::lseek(handle, position, SEEK_SET) == position;
    known = moved ? position : PositionUnknown;
    return moved;
  }

  int32_t Read(int handle, void* destination, int32_t count) override {
    if (count < 0) return HostIoFailed;
    if (known_positions.AtKnownEnd(handle)) return 0;
    // Bytes beyond the 31-bit range are unreachable for the programs: a short count.
    int64_t room = RoomBelowPositionLimit(handle);
    if (room < count) count = static_cast<int32_t>(room < 0 ? 0 : room);
    auto* bytes = static_cast<uint8_t*>(destination);
    int32_t done = 0;
    while (done < count) {
      ssize_t n = ::read(handle, bytes + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        known_positions.At(handle) = PositionUnknown;
        return HostIoFailed;
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
    }
    known_positions.Advance(handle, done);
    return done;
  }

  int32_t ReadPieces(int handle, const HostReadPiece* pieces, int count) override {
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
      if (pieces[i].count < 0) return HostIoFailed;
      total += pieces[i].count;
    }
    // At a known end or near the position limit, Read applies the rules piece by piece.
    if (count > HostMaxReadPieces || known_positions.AtKnownEnd(handle) ||
        RoomBelowPositionLimit(handle) < total) {
      return FileLayer::ReadPieces(handle, pieces, count);
    }
    iovec vectors[HostMaxReadPieces];
    for (int i = 0; i < count; ++i) {
      vectors[i] = {pieces[i].destination, static_cast<size_t>(pieces[i].count)};
    }
    iovec* rest = vectors;
    int left = count;
    int32_t done = 0;
    while (left > 0) {
      const ssize_t n = ::readv(handle, rest, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        known_positions.At(handle) = PositionUnknown;
        return done > 0 ? done : HostIoFailed;
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
      // On past the pieces this transfer filled, into the one it left part-way.
      auto filled = static_cast<size_t>(n);
      while (left > 0 && filled >= rest->iov_len) {
        filled -= rest->iov_len;
        ++rest;
        --left;
      }
      if (left > 0) {
        rest->iov_base = static_cast<uint8_t*>(rest->iov_base) + filled;
        rest->iov_len -= filled;
      }
    }
    known_positions.Advance(handle, done);
    return done;
  }

  int32_t Write(int handle, const void* source, int32_t count) override {
    // A file that grows to 2 GiB could no longer be measured or addressed.
    if (count < 0 || RoomBelowPositionLimit(handle) < count) return HostIoFailed;
    const auto* bytes = static_cast<const uint8_t*>(source);
    int32_t done = 0;
    while (done < count) {
      ssize_t n = ::write(handle, bytes + done, static_cast<size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && DeviceFull(errno)) break;
      if (n < 0) {
        known_positions.Of(handle) = {};
        return HostIoFailed;
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
    }
    known_positions.Wrote(handle, done);
    return done;
  }

  int32_t Size(int handle) override {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return HostIoFailed;
    if (info.st_size > INT32_MAX) return HostTooLarge;
    return static_cast<int32_t>(info.st_size);
  }

  bool Close(int handle) override {
    known_positions.Of(handle) = {};
    int result = ::close(handle);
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

  HostNameKind NameKind(const char* name) override {
    struct stat info {};
    if (::stat(name, &info) != 0) return HostNameMissing;
    return S_ISREG(info.st_mode) ? HostNameRegularFile : HostNameOtherKind;
  }

  bool FolderNames(const char* folder, std::vector<std::string>& names) override {
    DIR* listing = ::opendir(folder);
    if (listing == nullptr) return false;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return true;
  }

  bool Rename(const char* from, const char* to) override { return ::rename(from, to) == 0; }

  bool Remove(const char* name) override { return ::unlink(name) == 0; }
};

PosixFiles host_files;
FileLayer* installed_layer = nullptr;

}  // namespace

int32_t FileLayer::ReadPieces(int handle, const HostReadPiece* pieces, int count) {
  int32_t done = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t n = Read(handle, pieces[i].destination, pieces[i].count);
    if (n == HostIoFailed) return done > 0 ? done : HostIoFailed;
    done += n;
    if (n < pieces[i].count) break;
  }
  return done;
}

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Without /dev/null there is no safe place for that stream: stop before any file
    // of the user's could take it.
    if (opened != fd) std::_Exit(127);
  }
}

FileLayer& Files() { return installed_layer ? *installed_layer : host_files; }

void UseFileLayer(FileLayer* layer) { installed_layer = layer; }
