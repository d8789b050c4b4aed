#pragma once
// The host's files as the DOS file services need them: files opened by name, then moved
// through by the layer's own handle, with a record size of one byte. The programs use
// the POSIX layer; tests put an in-memory fake in its place to count and fail calls.
#include <cstdint>
#include <string>
#include <vector>

// The handle an open that failed gives.
constexpr int HostNoHandle = -1;

// What the layer answers for a transfer that failed in a way other than a full device
// (a full disk or a file-size limit is a short count, never this).
constexpr int32_t HostIoFailed = -1;
// What the layer answers for the length of a file that needs more than 31 bits.
constexpr int32_t HostTooLarge = -2;

// What a name stands for, through symbolic links.
enum HostNameKind : uint8_t {
  HostNameMissing,
  HostNameRegularFile,
  HostNameOtherKind,  // a folder, a device, a FIFO, a socket
};

// One part of a scattered read: `count` bytes to `destination`.
struct HostReadPiece {
  void* destination;
  int32_t count;
};
// The most pieces one scattered read takes (the host's own limit).
constexpr int HostMaxReadPieces = 1024;

struct FileLayer {
  virtual ~FileLayer() = default;
  // Each open gives the new handle, or HostNoHandle when the file cannot be opened.
  // Opens an existing file for reading and writing; when write access is refused and
  // allow_read_only is set, opens it for reading only.
  virtual int OpenExisting(const char* name, bool allow_read_only) = 0;
  // Opens an existing regular file for reading only, without waiting for a writer:
  // anything else (a FIFO, a device, a folder) fails like a missing file.
  virtual int OpenForReading(const char* name) = 0;
  // Creates the file, truncating an existing one.
  virtual int Create(const char* name) = 0;
  // Creates a new empty file for reading and writing; fails when anything is at the name
  // already (a dangling link included), so no file is ever taken over.
  virtual int CreateNew(const char* name) = 0;
  // Absolute position; past the end is no error. False on failure.
  virtual bool Seek(int handle, int32_t position) = 0;
  // Bytes transferred (short counts are no error), or HostIoFailed.
  virtual int32_t Read(int handle, void* destination, int32_t count) = 0;
  virtual int32_t Write(int handle, const void* source, int32_t count) = 0;
  // The pieces filled in turn, as a Read of each would fill them, with one transfer
  // where the layer has one (this default reads piece by piece). Bytes transferred: a
  // short count at the end of the file, and also at a failure after the first byte
  // (the next read meets it); HostIoFailed when nothing could be read.
  virtual int32_t ReadPieces(int handle, const HostReadPiece* pieces, int count);
  // Length in bytes, HostTooLarge for a length that needs more than 31 bits, or
  // HostIoFailed.
  virtual int32_t Size(int handle) = 0;
  // False when the host reports a failure on close; the handle is gone either way.
  virtual bool Close(int handle) = 0;
  // Device and inode of a named file, to tell when two names are one file.
  virtual bool Identity(const char* name, uint64_t& device, uint64_t& inode) = 0;
  virtual HostNameKind NameKind(const char* name) = 0;
  // The names in a folder, "." and ".." left out, in no particular order. False when the
  // folder cannot be read.
  virtual bool FolderNames(const char* folder, std::vector<std::string>& names) = 0;
  // Gives the file `from` the name `to` in one step, in place of what `to` named (a
  // link there is replaced, not followed). False on failure.
  virtual bool Rename(const char* from, const char* to) = 0;
  // Removes the name. The host's layer makes one system call, so a signal handler may
  // call it. False on failure.
  virtual bool Remove(const char* name) = 0;
};

// Makes sure descriptors 0, 1 and 2 are open, opening /dev/null on any that is closed,
// so that no file a program opens can take the place of a standard stream (console
// text would go into it). Part of the run time's start, before anything is opened.
void ReserveStandardDescriptors();

// The layer in use: the host's, unless a test installed another.
FileLayer& Files();
// Installs a layer (tests); nullptr goes back to the host's.
void UseFileLayer(FileLayer* layer);
