#pragma once
// An in-memory file layer for tests: files by name, every call counted, and failures
// on demand (a disk that fills up, a file that refuses write access, a failing seek or
// read). Put it in use with a FileLayerGuard (support/file_layer_guard.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host_files.h"

struct FakeFile {
  std::vector<uint8_t> data;
  bool read_only = false;  // write access is refused; reading-only opens succeed
  bool regular = true;     // false: stands for a device or a FIFO
  uint64_t inode = 0;
};

struct FakeFileCounts {
  int opens = 0;          // successful OpenExisting or OpenForReading
  int reading_opens = 0;  // of those, OpenForReading
  int creates = 0;        // successful Create or CreateNew
  int seeks = 0;
  int reads = 0;
  int writes = 0;
  int closes = 0;
  int renames = 0;   // successful Rename
  int removals = 0;  // successful Remove
  int64_t bytes_written = 0;
};

struct FakeFiles final : FileLayer {
  std::map<std::string, FakeFile> files;
  FakeFileCounts counts;
  // Bytes the disk still takes; a write beyond them is short. -1: no limit.
  int64_t disk_space = -1;
  // Seeks that still succeed before every further one fails. -1: no limit.
  int seeks_until_failure = -1;
  // Every read reports a host failure.
  bool fail_reads = false;
  // Every rename fails, as across file systems or in a folder turned read-only.
  bool fail_renames = false;

  // A file with this content (replacing any earlier one).
  FakeFile& Put(const std::string& name, std::vector<uint8_t> data);
  // The content of a file that must exist.
  const std::vector<uint8_t>& Data(const std::string& name) const;
  bool Exists(const std::string& name) const { return files.count(name) != 0; }

  int OpenExisting(const char* name, bool allow_read_only) override;
  int OpenForReading(const char* name) override;
  int Create(const char* name) override;
  int CreateNew(const char* name) override;
  bool Seek(int handle, int32_t position) override;
  int32_t Read(int handle, void* destination, int32_t count) override;
  int32_t Write(int handle, const void* source, int32_t count) override;
  int32_t Size(int handle) override;
  bool Close(int handle) override;
  bool Identity(const char* name, uint64_t& device, uint64_t& inode) override;
  HostNameKind NameKind(const char* name) override;
  // A file's folder is its name up to its last "/", "." for a name without one.
  bool FolderNames(const char* folder, std::vector<std::string>& names) override;
  bool Rename(const char* from, const char* to) override;
  bool Remove(const char* name) override;

 private:
  struct OpenFile {
    std::string name;
    int64_t position = 0;
    bool writable = false;
  };
  std::map<int, OpenFile> open_files;
  int next_handle = 3;
  uint64_t next_inode = 1;

  int Attach(const std::string& name, bool writable);
};
