#include "frontend/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/outside_text.h"
#include "common/runtime.h"
#include "frontend/key_names.h"
#include "frontend/snapshot_png.h"
#include "pc/render/render.h"
#include "platform/keyboard.h"

namespace {

struct HeadlessState {
  std::vector<ScriptedKey> keys;
  size_t next_key = 0;
  std::string snapshot_dir;
  unsigned snapshots = 0;
  Frame frame;
};

HeadlessState& Headless() {
  static HeadlessState state;
  return state;
}

// A snapshot that cannot be written (a full disk) stops the run: the snapshots are
// what a scripted run is for, and the ones after it would be numbered past a gap.
void TakeSnapshot(HeadlessState& h) {
  RenderFrame(Vga(), true, false, h.frame);
  char name[16];
  std::snprintf(name, sizeof name, "/%04u.png", ++h.snapshots);
  const std::string path = h.snapshot_dir + name;
  if (WriteSnapshotPng(path, h.frame)) return;
  std::fprintf(stderr, "Cannot write snapshot %s: %s\n", ShownName(path).c_str(),
               std::strerror(errno));
  ExitProgram(1);
}

// Called whenever the program waits for a key with none queued.
void WaitForKey() {
  HeadlessState& h = Headless();
  if (!h.snapshot_dir.empty()) TakeSnapshot(h);
  if (h.next_key >= h.keys.size()) {
    KeyboardPush(BiosKey{27, 0x01});  // the list is used up: Esc from now on
    return;
  }
  const ScriptedKey& key = h.keys[h.next_key++];
  if (key.ctrl_break) {
    BreakRaise();
  } else {
    KeyboardPush(key.key);
  }
}

// Made ready before the program starts, so that snapshots that could never be written
// stop the run instead of being lost one by one.
void PrepareSnapshotFolder(const std::string& dir) {
  const std::string problem = PrepareOutputFolder(dir);
  if (problem.empty()) return;
  std::fprintf(stderr, "Cannot write snapshots into %s: %s\n", ShownName(dir).c_str(),
               problem.c_str());
  ExitProgram(1);
}

}  // namespace

void StartHeadless(const PlatformOptions& options) {
  HeadlessState& h = Headless();
  std::string bad;
  if (!ParseKeyList(options.keys, h.keys, bad)) {
    std::fprintf(stderr,
                 "Unknown key \"%s\" in --keys: use a-z, 0-9, esc, enter, space, up, down, "
                 "left, right, break or 0xNN\n",
                 ShownName(bad).c_str());
    ExitProgram(1);
  }
  h.next_key = 0;
  if (!options.snapshot_dir.empty()) PrepareSnapshotFolder(options.snapshot_dir);
  h.snapshot_dir = options.snapshot_dir;
  h.snapshots = 0;
  KeyboardSetWaiter(WaitForKey);
}
