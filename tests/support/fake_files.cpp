/*
 * Keeps file contents in one map by name and open handles in another; a handle holds its file's
 * name, position and access, not the bytes. Opening and creating calls end in Attach, which gives
 * out the handle that the other calls take. Read, Write and Size look the name up again, so a file
 * renamed or removed while open makes at() throw unless the name exists again. Tests set the
 * failure switches and read the counters on the same object.
 */
#include "support/fake_files.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

FakeFile& FakeFiles::Put(const std::string& name, std::vector<uint8_t> data) {
  // A new name gets an entry with inode 0, meaning not numbered yet. An existing file keeps its
  // inode and flags; only its bytes change.
  FakeFile& file = files[name];
  file.data = std::move(data);
  if (file.inode == 0) file.inode = next_inode++;
  return file;
}

const std::vector<uint8_t>& FakeFiles::Data(const std::string& name) const {
  auto found = files.find(name);
  if (found == files.end()) throw std::logic_error("no fake file " + name);
  return found->second.data;
}

int FakeFiles::Attach(const std::string& name, bool writable) {
  // Numbers go up and are not reused, so a closed handle cannot reach a file opened later.
  const int handle = next_handle++;
  open_files[handle] = OpenFile{name, 0, writable};
  return handle;
}

int FakeFiles::OpenExisting(const char* name, bool allow_read_only) {
  auto found = files.find(name);
  if (found == files.end()) return HostNoHandle;
  const bool writable = !found->second.read_only;
  if (!writable && !allow_read_only) return HostNoHandle;
  ++counts.opens;
  return Attach(name, writable);
}

int FakeFiles::OpenForReading(const char* name) {
  if (files.count(name) == 0) return HostNoHandle;
  ++counts.opens;
  ++counts.reading_opens;
  return Attach(name, false);
}

int FakeFiles::Create(const char* name) {
  auto found = files.find(name);
  if (found != files.end() && found->second.read_only) return HostNoHandle;
  Put(name, {});
  ++counts.creates;
  return Attach(name, true);
}

int FakeFiles::CreateNew(const char* name) {
  if (Exists(name)) return HostNoHandle;
  Put(name, {});
  ++counts.creates;
  return Attach(name, true);
}

bool FakeFiles::Seek(int handle, int32_t position) {
  ++counts.seeks;
  // Set to 2, two seeks succeed and later ones fail. A negative position fails without using one
  // up, and -1 is never counted down.
  if (seeks_until_failure == 0 || position < 0) return false;
  if (seeks_until_failure > 0) --seeks_until_failure;
  open_files.at(handle).position = position;
  return true;
}

int32_t FakeFiles::Read(int handle, void* destination, int32_t count) {
  ++counts.reads;
  if (fail_reads || count < 0) return HostIoFailed;
  OpenFile& open = open_files.at(handle);
  const std::vector<uint8_t>& data = files.at(open.name).data;
  const int64_t size = static_cast<int64_t>(data.size());
  // Past the end this is 0, so the read returns 0 and no failure. With 10 bytes, position 8 and
  // count 5, 2 are read.
  const int64_t available = std::max<int64_t>(0, size - open.position);
  const auto done = static_cast<int32_t>(std::min<int64_t>(count, available));
  if (done > 0) std::memcpy(destination, data.data() + open.position, static_cast<size_t>(done));
  open.position += done;
  return done;
}

int32_t FakeFiles::Write(int handle, const void* source, int32_t count) {
  ++counts.writes;
  OpenFile& open = open_files.at(handle);
  if (!open.writable || count < 0) return HostIoFailed;
  int32_t done = count;
  // With 10 bytes of space a write of 16 stores 10 and returns 10; the next returns 0, not
  // HostIoFailed. Overwriting uses up space too.
  if (disk_space >= 0 && done > disk_space) done = static_cast<int32_t>(disk_space);
  if (disk_space >= 0) disk_space -= done;
  std::vector<uint8_t>& data = files.at(open.name).data;
  const auto end = static_cast<size_t>(open.position + done);
  // A write after a seek past the end fills the gap with zeros, which take no disk space.
  if (data.size() < end) data.resize(end);
  if (done > 0) std::memcpy(data.data() + open.position, source, static_cast<size_t>(done));
  open.position += done;
  counts.bytes_written += done;
  return done;
}

int32_t FakeFiles::Size(int handle) {
  return static_cast<int32_t>(files.at(open_files.at(handle).name).data.size());
}

bool FakeFiles::Close(int handle) {
  ++counts.closes;
  return open_files.erase(handle) != 0;
}

bool FakeFiles::Identity(const char* name, uint64_t& device, uint64_t& inode) {
  auto found = files.find(name);
  if (found == files.end()) return false;
  // One device for all files, so the inode alone tells them apart.
  device = 1;
  inode = found->second.inode;
  return true;
}

HostNameKind FakeFiles::NameKind(const char* name) {
  auto found = files.find(name);
  if (found == files.end()) return HostNameMissing;
  return found->second.regular ? HostNameRegularFile : HostNameOtherKind;
}

bool FakeFiles::FolderNames(const char* folder, std::vector<std::string>& names) {
  std::string prefix = std::string(folder) == "." ? "" : folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // The "." folder exists even without files; another exists only if some name begins with it. For
  // "set", "set/a" adds "a", while "set/x/a" only shows that the folder exists.
  bool any = prefix.empty();
  for (const auto& [name, file] : files) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    any = true;
    const std::string rest = name.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return any;
}

bool FakeFiles::Rename(const char* from, const char* to) {
  auto found = files.find(from);
  if (fail_renames || found == files.end()) return false;
  FakeFile moved = std::move(found->second);
  files.erase(found);
  // A file already at the target is replaced, and the moved one brings its inode along.
  files[to] = std::move(moved);
  ++counts.renames;
  return true;
}

bool FakeFiles::Remove(const char* name) {
  if (files.erase(name) == 0) return false;
  ++counts.removals;
  return true;
}
