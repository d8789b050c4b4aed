#pragma once
// The key names of --keys=LIST.
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

struct ScriptedKey {
  BiosKey key;
  bool ctrl_break;  // Ctrl-Break instead of a key
};

// Parses a comma-separated list; false with the offending name in `bad`.
bool ParseKeyList(std::string_view list, std::vector<ScriptedKey>& keys, std::string& bad);
