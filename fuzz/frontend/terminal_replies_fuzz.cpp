// Any bytes as what comes back from a terminal: the query's answers read out of them
// leave every other byte in order, and the keyboard reader (which drops replies at any
// time) gives the same keys, replies and view moves whether the bytes come at once or in
// pieces, with nothing left pending after the flush.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/terminal_detect.h"
#include "frontend/terminal/terminal_input.h"
#include "fuzz/harness_support.h"

namespace {

bool SameReplies(const QueryReplies& a, const QueryReplies& b) {
  return a.answered == b.answered && a.kitty == b.kitty && a.sixel == b.sixel &&
         a.text_pixel_width == b.text_pixel_width && a.text_pixel_height == b.text_pixel_height &&
         a.sixel_max_width == b.sixel_max_width && a.sixel_max_height == b.sixel_max_height;
}

bool SameKeys(const std::vector<ScriptedKey>& a, const std::vector<ScriptedKey>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].ctrl_break != b[i].ctrl_break || a[i].key.ascii != b[i].key.ascii ||
        a[i].key.scan != b[i].key.scan) {
      return false;
    }
  }
  return true;
}

// `part` is `whole` with some bytes taken out.
bool IsSubsequence(std::string_view part, std::string_view whole) {
  size_t at = 0;
  for (const char c : part) {
    while (at < whole.size() && whole[at] != c) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

struct Reading {
  TerminalInput input;
  std::vector<ScriptedKey> keys;
};

// The bytes fed in pieces of `piece` bytes (0: all at once), then flushed.
void Read(std::string_view bytes, size_t piece, Reading& reading) {
  if (piece == 0) piece = bytes.size() + 1;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    FeedTerminalInput(reading.input, bytes.substr(at, piece), reading.keys);
  }
  FlushTerminalInput(reading.input, reading.keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the pieces the rest comes in.
  const size_t piece = data[0] % 17 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  QueryReplies replies;
  std::string other;
  ParseQueryReplies(bytes, replies, other);
  if (!IsSubsequence(other, bytes)) HarnessFailure("bytes besides the answers came out changed");

  Reading whole, pieces;
  Read(bytes, 0, whole);
  Read(bytes, piece, pieces);
  if (!whole.input.pending.empty() || !pieces.input.pending.empty()) {
    HarnessFailure("bytes still pending after the flush");
  }
  if (!SameKeys(whole.keys, pieces.keys)) HarnessFailure("keys differ when read in pieces");
  if (!SameReplies(whole.input.replies, pieces.input.replies)) {
    HarnessFailure("replies differ when read in pieces");
  }
  if (whole.input.pan_rows != pieces.input.pan_rows ||
      whole.input.pan_columns != pieces.input.pan_columns) {
    HarnessFailure("view moves differ when read in pieces");
  }
  return 0;
}
