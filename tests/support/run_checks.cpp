#include "support/run_checks.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// One entry of a folder tree, as far as a run could change it. FIFOs are never opened.
struct TreeEntry {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::filesystem::perms permissions = std::filesystem::perms::none;
  std::vector<uint8_t> bytes;  // of a regular file
  std::string target;          // of a symbolic link
  bool operator==(const TreeEntry&) const = default;
};

using FileTree = std::map<std::string, TreeEntry>;  // by path relative to the root

FileTree ReadTree(const std::string& root) {
  FileTree tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const auto status = item.symlink_status();
    TreeEntry entry;
    entry.type = status.type();
    entry.permissions = status.permissions();
    if (entry.type == std::filesystem::file_type::regular) entry.bytes = ReadWholeFile(item.path());
    if (entry.type == std::filesystem::file_type::symlink) {
      entry.target = std::filesystem::read_symlink(item.path()).string();
    }
    tree[std::filesystem::relative(item.path(), root).string()] = entry;
  }
  return tree;
}

bool UnderAnOutput(const std::string& path, const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    if (path == output || path.rfind(output + "/", 0) == 0) return true;
  }
  return false;
}

// Names in a folder closed after an open for writing, while the watch lives. The
// kernel reports the close within the closing call, so after the child has been waited
// for, every such close of its own is queued.
struct WriteWatch {
  int fd = -1;
  explicit WriteWatch(const std::string& folder) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY) < 0) {
      close(fd);
      fd = -1;
    }
  }
  ~WriteWatch() {
    if (fd >= 0) close(fd);
  }
  std::set<std::string> Written() const {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names.insert(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }
};

}  // namespace

RunOptions ClosedStreams(std::vector<int> descriptors) {
  RunOptions options;
  options.closed = std::move(descriptors);
  return options;
}

std::vector<RunCase> StreamCases(const std::function<void(const TempDir&)>& setup,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& outputs, const std::string& done,
                                 const std::string& first_ten_bytes) {
  RunOptions reader_gone;
  reader_gone.stdout_read_limit = 10;
  return {
      {"StandardOutputClosed", setup, arguments, ClosedStreams({1}), 0, "", false, outputs},
      {"InputAndOutputClosed", setup, arguments, ClosedStreams({0, 1}), 0, "", false, outputs},
      {"StandardErrorClosed", setup, arguments, ClosedStreams({2}), 0, done, false, outputs},
      {"AllThreeClosed", setup, arguments, ClosedStreams({0, 1, 2}), 0, "", false, outputs},
      {"ReaderGoneAfterTenBytes", setup, arguments, reader_gone, 0, first_ten_bytes, false,
       outputs},
  };
}

RunResult RunAndCheck(const std::string& program, const RunCase& test, const TempDir& dir) {
  if (test.setup) test.setup(dir);
  const FileTree before = ReadTree(dir.path);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
  RunOptions options = test.options;
  options.cwd = dir.path;
  const WriteWatch watch(dir.path);
  EXPECT_GE(watch.fd, 0) << "no inotify watch on " << dir.path;
  const RunResult run = RunProgram(argv, options);
  const std::set<std::string> written = watch.fd >= 0 ? watch.Written() : std::set<std::string>{};

  EXPECT_FALSE(run.timed_out) << "the run did not end";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, test.exit_code) << run.out << run.err;
  if (test.message.empty()) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  } else {
    const std::string& stream = test.message_on_stderr ? run.err : run.out;
    EXPECT_NE(stream.find(test.message), std::string::npos)
        << "expected \"" << test.message << "\" in\n"
        << stream;
  }
  if (test.exit_code != 0) {
    EXPECT_EQ(run.out.find("Conversion complete."), std::string::npos) << run.out;
  }

  const FileTree after = ReadTree(dir.path);
  for (const auto& [path, entry] : before) {
    if (UnderAnOutput(path, test.outputs)) continue;
    const auto found = after.find(path);
    if (found == after.end()) {
      ADD_FAILURE() << path << " is gone";
    } else if (!(found->second == entry)) {
      ADD_FAILURE() << path << " was changed";
    }
    EXPECT_EQ(written.count(path), 0u) << path << " was opened for writing";
  }
  for (const auto& [path, entry] : after) {
    if (before.count(path) == 0 && !UnderAnOutput(path, test.outputs)) {
      ADD_FAILURE() << path << " was created";
    }
  }
  return run;
}

::testing::AssertionResult ViewerAccepts(const std::string& picture) {
  const RunResult run = RunProgram({XB_VISTREL_BIN, "--display=none", picture});
  if (run.exit_code == 0 && run.out.find("XBIN checks out ok...") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the viewer rejects " << picture << ":\n" << run.out;
}

std::string DeepFolder(int levels) {
  std::string folder;
  for (int level = 0; level < levels; ++level)
    folder += std::string(kDeepFolderPart - 1, 'd') + "/";
  return folder;
}

void WriteFileMakingFolders(const TempDir& dir, const std::string& path,
                            const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(dir.File(path)).parent_path());
  WriteWholeFile(dir.File(path), bytes);
}

std::string NameOfLength(const std::string& stem, size_t length, char fill) {
  std::string name = stem;
  name.resize(length, fill);
  return name;
}

std::string UnwritableFolder(const TempDir& dir) {
  if (geteuid() != 0) {
    const std::string folder = dir.File("locked");
    mkdir(folder.c_str(), 0555);
    return folder;
  }
  const std::string folder = "/proc/1";
  const std::string probe = folder + "/xbtest";
  if (mkdir(probe.c_str(), 0700) == 0) {
    rmdir(probe.c_str());
    return {};
  }
  return folder;
}
