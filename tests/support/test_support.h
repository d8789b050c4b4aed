#pragma once
// Helpers shared by the tests: scratch folders, whole files, and running a built
// program as a child process with its exit status and standard output.
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with its contents at
// destruction.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// A file this process may read but not write: a read-only file in `dir` for an ordinary
// user; root writes any ordinary file, so for root a kernel file that refuses write
// access even to root. Empty when there is no such file here.
std::string ReadOnlyFile(const TempDir& dir);

struct RunResult {
  int exit_code = -1;  // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, else 0
  bool timed_out = false;
  std::string out;       // standard output
  std::string err;       // standard error
  long max_rss_kib = 0;  // the child's peak resident memory
};

struct RunOptions {
  std::string cwd;                   // empty: the current folder
  int64_t file_size_limit = -1;      // RLIMIT_FSIZE in bytes; -1 leaves it alone
  int64_t address_space_limit = -1;  // RLIMIT_AS in bytes, as ulimit -v; -1 leaves it alone
  int timeout_seconds = 120;
  std::vector<std::string> env;    // extra NAME=VALUE entries
  std::vector<std::string> unset;  // names taken out of the environment
  std::vector<int> closed;         // of 0, 1, 2: closed in the child, as with >&-
  // Standard output read up to this many bytes, then the pipe closed, as by a reader
  // that has seen enough (head -c); -1 reads it all.
  int64_t stdout_read_limit = -1;
};

// Runs `argv[0]` with the arguments, standard input from /dev/null (unless closed).
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// An ASAN_OPTIONS entry for a child that starts the window system's libraries: the
// caller's options with the leak check off, since those libraries (D-Bus among them)
// keep blocks of their own to the end, even when no window could be opened.
std::string AsanOptionsWithoutLeakCheck();

// The lines of a text, split at LF; a CR before the LF is kept.
std::vector<std::string> SplitLines(const std::string& text);
bool Contains(const std::string& text, const std::string& part);

// The length of the UTF-8 sequence that `lead` begins, 1 to 4; 0 for a byte no sequence
// begins with (a continuation byte, an overlong two-byte lead, one past U+10FFFF).
int Utf8SequenceLength(uint8_t lead);
