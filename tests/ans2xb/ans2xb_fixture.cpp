/*
 * Prepares input for the converter's tests and runs the converter on it. WithRecord appends a
 * SAUCE trailer to art bytes; the program is then started inside a temporary folder, either
 * through RunProgram or as a background child whose pid the test gets, and Names shows which files
 * are there.
 */
#include "ans2xb/ans2xb_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

namespace {

// Longer text is cut at the field size and shorter text keeps the fill already there; no
// terminator is added.
void PutField(std::vector<uint8_t>& record, size_t at, size_t size, const std::string& text) {
  std::copy_n(text.begin(), std::min(size, text.size()), record.begin() + static_cast<long>(at));
}

// Low byte first, higher bits dropped. A 32-bit size therefore takes two calls: 70000 (11170h) is
// stored as 70 11, then 01 00.
void PutU16(std::vector<uint8_t>& record, size_t at, uint32_t value) {
  record[at] = static_cast<uint8_t>(value);
  record[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> WithRecord(std::vector<uint8_t> art, const ArtRecord& fields) {
  // Taken before anything is appended, so the record gives the length of the art alone.
  const uint32_t size = static_cast<uint32_t>(art.size());
  art.push_back(0x1A);
  if (!fields.comments.empty()) {
    const std::vector<uint8_t> id = Bytes("COMNT");
    art.insert(art.end(), id.begin(), id.end());
    for (const std::string& line : fields.comments) {
      std::vector<uint8_t> padded(64, ' ');
      PutField(padded, 0, 64, line);
      art.insert(art.end(), padded.begin(), padded.end());
    }
  }
  std::vector<uint8_t> record(128, ' ');
  PutField(record, 0, 7, "SAUCE00");
  PutField(record, 7, 35, fields.title);
  PutField(record, 42, 20, fields.author);
  PutField(record, 62, 20, fields.group);
  PutField(record, 82, 8, fields.date);
  PutU16(record, 90, size);
  PutU16(record, 92, size >> 16);
  record[94] = 1;  // Character
  record[95] = 1;  // ANSi
  PutU16(record, 96, fields.width);
  PutU16(record, 98, fields.lines);
  PutU16(record, 100, 0);
  PutU16(record, 102, 0);
  // One byte holds the count, so 256 comments would be recorded as 0.
  record[104] = static_cast<uint8_t>(fields.comments.size());
  record[105] = fields.flags;
  // The font field is padded with zeros, unlike the space-filled text fields before it.
  std::fill(record.begin() + 106, record.end(), 0);
  PutField(record, 106, 22, fields.font);
  art.insert(art.end(), record.begin(), record.end());
  return art;
}

RunResult RunAns2xb(const TempDir& dir, const std::vector<std::string>& args, RunOptions options) {
  std::vector<std::string> argv{XB_ANS2XB_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

pid_t StartAns2xb(const TempDir& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  // The parent leaves here with the child's pid, or -1 if fork failed; waiting for the child is
  // left to the caller.
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  // _exit skips the exit handlers and stdio buffers copied from the test process. Status 126 means
  // the folder could not be entered, 127 that the program could not be started.
  if (chdir(dir.path.c_str()) != 0) _exit(126);
  std::vector<char*> argv{const_cast<char*>(XB_ANS2XB_BIN)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  // Lists one level only, subfolders included by name; a folder that cannot be opened throws.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}
