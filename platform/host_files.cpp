#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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

// A file opened for reading only is read ahead, as DOS's buffers and the disk caches
// read it: a read that goes on from where the last one ended is served from one larger
// read of the host's file, which grows from the first size to the most while the reads
// go on in turn. While bytes are held, the host's position is at their end, the
// programs' position inside them; a transfer of any other kind first puts the host's
// position back to the programs' and drops them.
constexpr int32_t FirstReadAhead = 128 << 10;
constexpr int32_t MostReadAhead = 512 << 10;

struct ReadAhead {
  bool allowed = false;              // opened for reading only
  std::unique_ptr<uint8_t[]> bytes;  // room for MostReadAhead of them, made at the first use
  int32_t reach = FirstReadAhead;    // what the next read of the host asks for
  int64_t start = 0;                 // the file position of bytes[0]
  int32_t held = 0;                  // bytes held; none: the host's position is the programs'
  int32_t at = 0;                    // the programs' position in them
  int64_t next = 0;                  // where a read that goes on from the last one starts
};

struct ReadAheads {
  std::vector<ReadAhead> by_descriptor;

  ReadAhead& Of(int fd) {
    const auto index = static_cast<size_t>(fd);
    if (by_descriptor.size() <= index) by_descriptor.resize(index + 1);
    return by_descriptor[index];
  }
  // A descriptor newly opened: nothing held, and read ahead only when `allowed`. The
  // bytes' room is kept for the files opened after it, as most runs open one at a time.
  void Opened(int fd, bool allowed) {
    ReadAhead& ahead = Of(fd);
    std::unique_ptr<uint8_t[]> bytes = std::move(ahead.bytes);
    ahead = {};
    ahead.allowed = allowed;
    ahead.bytes = std::move(bytes);
  }
};

ReadAheads read_aheads;

// The position the programs see: inside the bytes held, else the host's.
int64_t ProgramPosition(int fd) {
  const ReadAhead& ahead = read_aheads.Of(fd);
  return ahead.held > 0 ? ahead.start + ahead.at : known_positions.Current(fd);
}

// Before a transfer that is not a read from the bytes held: the host's position put
// back to the programs', the bytes dropped. False when the host cannot seek there.
bool LeaveReadAhead(int fd) {
  ReadAhead& ahead = read_aheads.Of(fd);
  if (ahead.held == 0) return true;
  const int64_t position = ahead.start + ahead.at;
  ahead.held = 0;
  ahead.at = 0;
  int64_t& known = known_positions.At(fd);
  if (known == position) return true;
  const bool moved = ::lseek(fd, position, SEEK_SET) == position;
  known = moved ? position : PositionUnknown;
  return moved;
}

// A read from the bytes held, the host read again each time they run out: the bytes
// given, a short count at the end of the file or at a failure after the first byte, or
// HostIoFailed.
int32_t ReadAheadOf(int fd, ReadAhead& ahead, uint8_t* destination, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    if (ahead.at == ahead.held) {
      const int64_t from = known_positions.Current(fd);
      ssize_t n;
      do {
        n = ::read(fd, ahead.bytes.get(), static_cast<size_t>(ahead.reach));
      } while (n < 0 && errno == EINTR);
      ahead.held = 0;
      ahead.at = 0;
      if (n < 0) {
        known_positions.At(fd) = PositionUnknown;
        return done > 0 ? done : HostIoFailed;
      }
      if (n == 0) break;
      ahead.start = from;
      ahead.held = static_cast<int32_t>(n);
      known_positions.Advance(fd, ahead.held);
      if (ahead.reach < MostReadAhead) ahead.reach *= 2;
    }
    const int32_t n = std::min(count - done, ahead.held - ahead.at);
    std::memcpy(destination + done, ahead.bytes.get() + ahead.at, static_cast<size_t>(n));
    ahead.at += n;
    done += n;
  }
  return done;
}

// Positions are signed 32-bit for the programs: how many bytes a transfer may move
// before the position would leave that range.
int64_t RoomBelowPositionLimit(int fd) {
  const int64_t position = ProgramPosition(fd);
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
    read_aheads.Opened(fd, false);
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
    read_aheads.Opened(fd, true);
    return fd;
  }

  int Create(const char* name) override {
    int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return HostNoHandle;
    // Only a plain file is known to be empty now; a device or a pipe is asked.
    struct stat info {};
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    known_positions.Of(fd) = plain ? KnownPositions::Known{0, 0} : KnownPositions::Known{};
    read_aheads.Opened(fd, false);
    return fd;
  }

  int CreateNew(const char* name) override {
    const int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return HostNoHandle;
    known_positions.Of(fd) = KnownPositions::Known{0, 0};
    read_aheads.Opened(fd, false);
    return fd;
  }

  bool Seek(int handle, int32_t position) override {
    if (position < 0) return false;
    ReadAhead& ahead = read_aheads.Of(handle);
    if (ahead.held > 0 && position >= ahead.start && position <= ahead.start + ahead.held) {
      ahead.at = static_cast<int32_t>(position - ahead.start);
      return true;
    }
    // The host's position is the end of the bytes held, which are dropped.
    ahead.held = 0;
    ahead.at = 0;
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
    ReadAhead& ahead = read_aheads.Of(handle);
    const int64_t position = ProgramPosition(handle);
    // Read ahead where this read goes on from the last one, or is the file's first.
    if (ahead.allowed && position >= 0 && (ahead.held > 0 || position == ahead.next)) {
      if (!ahead.bytes) ahead.bytes.reset(new (std::nothrow) uint8_t[MostReadAhead]);
      if (ahead.bytes) {
        const int32_t done = ReadAheadOf(handle, ahead, bytes, count);
        if (done >= 0) ahead.next = position + done;
        return done;
      }
      ahead.allowed = false;  // no memory for it: reads go straight to the host
    }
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
    if (position >= 0) ahead.next = position + done;
    return done;
  }

  int32_t ReadPieces(int handle, const HostReadPiece* pieces, int count) override {
    if (!LeaveReadAhead(handle)) return HostIoFailed;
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
    if (!LeaveReadAhead(handle)) return HostIoFailed;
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
    read_aheads.Opened(handle, false);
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
