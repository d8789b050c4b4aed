#include "common/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "common/dos_files.h"
#include "common/runtime.h"
#include "platform/signals.h"

namespace {

constexpr size_t MaxName = sizeof(DosFile::name) - 1;
constexpr char NameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t RandomLetters = 6;
// Names taken by other files in a row before the folder counts as unusable.
constexpr int CreateAttempts = 32;

// Temporary files unfinished at once: the viewer's converted picture stays for the whole
// run while its snapshots are written.
constexpr int MaxUnfinished = 2;

// A temporary file being written, in a static buffer so that a signal handler can
// remove it: `pending` is set only once the name is complete, and the name changes only
// while it is clear.
struct PendingOutput {
  char name[MaxName + 1];
  volatile sig_atomic_t pending;
};

struct UnfinishedOutputs {
  PendingOutput files[MaxUnfinished];
  bool exit_hook_armed;
  bool signal_undo_armed;
};

UnfinishedOutputs unfinished;

void RemoveInSignalHandler() {
  for (PendingOutput& file : unfinished.files) {
    if (file.pending) DosDelete(file.name);
  }
}

void RemoveAtExit() {
  unfinished.exit_hook_armed = false;
  for (PendingOutput& file : unfinished.files) {
    if (!file.pending) continue;
    DosDelete(file.name);
    file.pending = 0;
  }
}

// The slot of an unfinished temporary file, or nullptr.
PendingOutput* Unfinished(const std::string& temporary) {
  for (PendingOutput& file : unfinished.files) {
    if (file.pending && temporary == file.name) return &file;
  }
  return nullptr;
}

PendingOutput* FreeSlot() {
  for (PendingOutput& file : unfinished.files) {
    if (!file.pending) return &file;
  }
  return nullptr;
}

// ".NAME.XXXXXX" beside the output: hidden, and never a name the output could have. The
// stem is cut so the whole name stays within the name text; empty when not even a
// stem of nothing fits.
std::string TemporaryName(const std::string& output, std::mt19937& random) {
  const size_t slash = output.find_last_of('/');
  const size_t base_at = slash == std::string::npos ? 0 : slash + 1;
  const size_t fixed = base_at + 2 + RandomLetters;
  if (fixed > MaxName) return {};
  std::string name = output.substr(0, base_at) + ".";
  name += output.substr(base_at, MaxName - fixed) + ".";
  std::uniform_int_distribution<size_t> letter(0, sizeof NameLetters - 2);
  for (size_t i = 0; i < RandomLetters; ++i) name += NameLetters[letter(random)];
  return name;
}

// Creates the file and marks it for removal in `slot` with no signal in between.
bool CreateAndRegister(const std::string& name, PendingOutput& slot) {
  DosFile file;
  DosAssign(file, name.c_str());
  HoldEndingSignals(true);
  const bool created = DosCreateNew(file);
  const int create_error = errno;
  if (created) {
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.pending = 1;
  }
  HoldEndingSignals(false);
  if (created) DosClose(file);
  errno = create_error;
  return created;
}

// A new temporary file named for `output`, registered for removal; on failure errno
// says why, for the programs that give the host's reason.
std::string StartTemporary(const std::string& output) {
  PendingOutput* slot = FreeSlot();
  if (slot == nullptr) {
    errno = EBUSY;
    return {};
  }
  if (!unfinished.signal_undo_armed) {
    OnEndingSignals(RemoveInSignalHandler);
    unfinished.signal_undo_armed = true;
  }
  if (!unfinished.exit_hook_armed) {
    AtProgramExit(RemoveAtExit);
    unfinished.exit_hook_armed = true;
  }
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
    const std::string name = TemporaryName(output, random);
    if (name.empty()) {
      errno = ENAMETOOLONG;
      return {};
    }
    if (CreateAndRegister(name, *slot)) return name;
    // Only a name already taken is worth another try.
    const int create_error = errno;
    if (DosNameKind(name.c_str()) == NameMissing) {
      errno = create_error;
      return {};
    }
  }
  errno = EEXIST;
  return {};
}

}  // namespace

std::string StartOutputFile(const std::string& output) {
  if (output.size() > MaxName) {
    errno = ENAMETOOLONG;
    return {};
  }
  // A device, a FIFO or a terminal takes the data itself; there is nothing to replace.
  if (DosNameKind(output.c_str()) == NameOtherKind) return output;
  return StartTemporary(output);
}

std::string StartTemporaryFile(const std::string& folder, const std::string& stem) {
  const std::string output = folder + "/" + stem;
  if (output.size() > MaxName) {
    errno = ENAMETOOLONG;
    return {};
  }
  return StartTemporary(output);
}

bool CommitOutputFile(const std::string& temporary, const std::string& output) {
  PendingOutput* file = Unfinished(temporary);
  if (file == nullptr) return temporary == output;
  // Cleared only after the rename: a signal in between finds no file of that name.
  const bool renamed = DosRename(file->name, output.c_str());
  const int rename_error = errno;
  if (!renamed) DosDelete(file->name);
  file->pending = 0;
  errno = rename_error;
  return renamed;
}

void AbandonOutputFile(const std::string& temporary) {
  PendingOutput* file = Unfinished(temporary);
  if (file == nullptr) return;
  DosDelete(file->name);
  file->pending = 0;
}

std::string PrepareOutputFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (!error && ::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = std::error_code(errno, std::generic_category());
  }
  return error ? error.message() : std::string();
}

std::string SharedOutputProblem(const std::vector<std::string>& inputs,
                                const std::vector<std::string>& outputs, const std::string& made) {
  std::map<std::string, std::string> input_of;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const auto [found, added] = input_of.emplace(outputs[i], inputs[i]);
    if (!added)
      return found->second + " and " + inputs[i] + " would both be " + made + " into " +
             found->first;
  }
  return {};
}
