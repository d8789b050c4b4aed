#include "common/output_file.h"

#include <csignal>
#include <cstring>
#include <random>

#include "common/dos_files.h"
#include "common/runtime.h"
#include "platform/signals.h"

namespace {

constexpr size_t MaxName = sizeof(DosFile::name) - 1;
constexpr char NameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t RandomLetters = 6;
// Names taken by other files in a row before the folder counts as unusable.
constexpr int CreateAttempts = 32;

// The temporary file being written (one at a time), in a static buffer so that a
// signal handler can remove it: `pending` is set only once the name is complete, and
// the name changes only while it is clear.
struct PendingOutput {
  char name[MaxName + 1];
  volatile sig_atomic_t pending;
  bool exit_hook_armed;
  bool signal_undo_armed;
};

PendingOutput unfinished;

void RemoveInSignalHandler() {
  if (unfinished.pending) DosDelete(unfinished.name);
}

void RemoveAtExit() {
  unfinished.exit_hook_armed = false;
  if (!unfinished.pending) return;
  DosDelete(unfinished.name);
  unfinished.pending = 0;
}

bool IsUnfinished(const std::string& temporary) {
  return unfinished.pending && temporary == unfinished.name;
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

// Creates the file and marks it for removal with no signal in between.
bool CreateAndRegister(const std::string& name) {
  DosFile file;
  DosAssign(file, name.c_str());
  HoldEndingSignals(true);
  const bool created = DosCreateNew(file);
  if (created) {
    std::memcpy(unfinished.name, name.c_str(), name.size() + 1);
    unfinished.pending = 1;
  }
  HoldEndingSignals(false);
  if (created) DosClose(file);
  return created;
}

// A new temporary file named for `output`, registered for removal.
std::string StartTemporary(const std::string& output) {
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
    if (name.empty()) return {};
    if (CreateAndRegister(name)) return name;
    // Only a name already taken is worth another try.
    if (DosNameKind(name.c_str()) == NameMissing) return {};
  }
  return {};
}

}  // namespace

std::string StartOutputFile(const std::string& output) {
  if (output.size() > MaxName || unfinished.pending) return {};
  // A device, a FIFO or a terminal takes the data itself; there is nothing to replace.
  if (DosNameKind(output.c_str()) == NameOtherKind) return output;
  return StartTemporary(output);
}

std::string StartTemporaryFile(const std::string& folder, const std::string& stem) {
  const std::string output = folder + "/" + stem;
  if (output.size() > MaxName || unfinished.pending) return {};
  return StartTemporary(output);
}

bool CommitOutputFile(const std::string& temporary, const std::string& output) {
  if (!IsUnfinished(temporary)) return temporary == output;
  // Cleared only after the rename: a signal in between finds no file of that name.
  const bool renamed = DosRename(unfinished.name, output.c_str());
  if (!renamed) DosDelete(unfinished.name);
  unfinished.pending = 0;
  return renamed;
}

void AbandonOutputFile(const std::string& temporary) {
  if (!IsUnfinished(temporary)) return;
  DosDelete(unfinished.name);
  unfinished.pending = 0;
}
