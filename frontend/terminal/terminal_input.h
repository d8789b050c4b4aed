#pragma once
// Bytes typed in a raw terminal as BIOS keys: plain bytes, control codes, and the
// escape sequences of the extended keys. A lone Esc is told apart from the start of a
// sequence by waiting: the caller flushes when no more bytes came in time. Shift+arrows
// are no BIOS keys: they pan the terminal's view and are counted here for it. The
// terminal's replies, which may come at any time (a slow one answers the query after
// its deadline), are no keys either: they are dropped, and what they say is noted.
#include <string>
#include <vector>

#include "frontend/key_names.h"
#include "frontend/terminal/terminal_detect.h"

struct TerminalInput {
  std::string pending;   // the start of an escape sequence still incomplete
  int pan_rows = 0;      // Shift+Down minus Shift+Up since the caller last took them
  int pan_columns = 0;   // Shift+Right minus Shift+Left
  QueryReplies replies;  // what the replies dropped so far said
};

// Appends the keys the bytes complete; an unfinished sequence stays pending.
void FeedTerminalInput(TerminalInput& input, std::string_view bytes,
                       std::vector<ScriptedKey>& keys);
// No more bytes came: a pending Esc is the Esc key itself.
void FlushTerminalInput(TerminalInput& input, std::vector<ScriptedKey>& keys);
