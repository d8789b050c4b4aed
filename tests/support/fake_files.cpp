#include "support/fake_files.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

FakeFile& FakeFiles::Put(const std::string& name, std::vector<uint8_t> data) {
  FakeFile& file = files[name];
  file.data = std::move(data);
  if (file.inode == 0) file.inode = next_inode_++;
  return file;
}

const std::vector<uint8_t>& FakeFiles::Data(const std::string& name) const {
  auto found = files.find(name);
  if (found == files.end()) throw std::logic_error("no fake file " + name);
  return found->second.data;
}

int FakeFiles::Attach(const std::string& name, bool writable) {
  const int handle = next_handle_++;
  open_[handle] = OpenFile{name, 0, writable};
  return handle;
}

bool FakeFiles::OpenExisting(DosFile& file, bool allow_read_only) {
  auto found = files.find(file.name);
  if (found == files.end()) return false;
  const bool writable = !found->second.read_only;
  if (!writable && !allow_read_only) return false;
  file.handle = Attach(file.name, writable);
  ++counts.opens;
  return true;
}

bool FakeFiles::OpenForReading(DosFile& file) {
  if (files.count(file.name) == 0) return false;
  file.handle = Attach(file.name, false);
  ++counts.opens;
  ++counts.reading_opens;
  return true;
}

bool FakeFiles::Create(DosFile& file) {
  auto found = files.find(file.name);
  if (found != files.end() && found->second.read_only) return false;
  Put(file.name, {});
  file.handle = Attach(file.name, true);
  ++counts.creates;
  return true;
}

bool FakeFiles::CreateNew(DosFile& file) {
  if (Exists(file.name)) return false;
  Put(file.name, {});
  file.handle = Attach(file.name, true);
  ++counts.creates;
  return true;
}

bool FakeFiles::Seek(DosFile& file, int32_t position) {
  ++counts.seeks;
  if (seeks_until_failure == 0 || position < 0) return false;
  if (seeks_until_failure > 0) --seeks_until_failure;
  open_.at(file.handle).position = position;
  return true;
}

int32_t FakeFiles::Read(DosFile& file, void* destination, int32_t count) {
  ++counts.reads;
  if (fail_reads || count < 0) return HostIoFailed;
  OpenFile& open = open_.at(file.handle);
  const std::vector<uint8_t>& data = files.at(open.name).data;
  const int64_t size = static_cast<int64_t>(data.size());
  const int64_t available = std::max<int64_t>(0, size - open.position);
  const auto done = static_cast<int32_t>(std::min<int64_t>(count, available));
  if (done > 0) std::memcpy(destination, data.data() + open.position, static_cast<size_t>(done));
  open.position += done;
  return done;
}

int32_t FakeFiles::Write(DosFile& file, const void* source, int32_t count) {
  ++counts.writes;
  OpenFile& open = open_.at(file.handle);
  if (!open.writable || count < 0) return HostIoFailed;
  int32_t done = count;
  if (disk_space >= 0 && done > disk_space) done = static_cast<int32_t>(disk_space);
  if (disk_space >= 0) disk_space -= done;
  std::vector<uint8_t>& data = files.at(open.name).data;
  const auto end = static_cast<size_t>(open.position + done);
  if (data.size() < end) data.resize(end);
  if (done > 0) std::memcpy(data.data() + open.position, source, static_cast<size_t>(done));
  open.position += done;
  counts.bytes_written += done;
  return done;
}

int32_t FakeFiles::Size(DosFile& file) {
  return static_cast<int32_t>(files.at(open_.at(file.handle).name).data.size());
}

bool FakeFiles::Close(DosFile& file) {
  ++counts.closes;
  const bool was_open = open_.erase(file.handle) != 0;
  file.handle = -1;
  return was_open;
}

bool FakeFiles::Identity(const char* name, uint64_t& device, uint64_t& inode) {
  auto found = files.find(name);
  if (found == files.end()) return false;
  device = 1;
  inode = found->second.inode;
  return true;
}

HostNameKind FakeFiles::NameKind(const char* name) {
  auto found = files.find(name);
  if (found == files.end()) return NameMissing;
  return found->second.regular ? NameRegularFile : NameOtherKind;
}

bool FakeFiles::Rename(const char* from, const char* to) {
  auto found = files.find(from);
  if (fail_renames || found == files.end()) return false;
  FakeFile moved = std::move(found->second);
  files.erase(found);
  files[to] = std::move(moved);
  ++counts.renames;
  return true;
}

bool FakeFiles::Remove(const char* name) {
  if (files.erase(name) == 0) return false;
  ++counts.removals;
  return true;
}
