/*
 * Turns a comma-separated list of key names into the BIOS codes, or Ctrl-Break marks, that a
 * scripted run feeds to the program. ParseKeyList cuts the list at the commas and ParseOne
 * resolves each name, trying single letters and digits, then break, the table and last a
 * hexadecimal code.
 */
#include "frontend/key_names.h"

#include <cctype>

#include "frontend/pc_keys.h"

namespace {

struct NamedKey {
  std::string_view name;
  BiosKey key;
};

// Keys without a character carry ASCII 0 and are told apart by scan code alone.
constexpr NamedKey Named[] = {
    {"esc", EscKey},
    {"enter", EnterKey},
    {"space", SpaceKey},
    {"up", {0, ScanUp}},
    {"down", {0, ScanDown}},
    {"left", {0, ScanLeft}},
    {"right", {0, ScanRight}},
    {"pgup", {0, ScanPageUp}},
    {"pgdn", {0, ScanPageDown}},
    {"home", {0, ScanHome}},
    {"end", {0, ScanEnd}},
    {"ctrl-left", {0, ScanCtrlLeft}},
    {"ctrl-right", {0, ScanCtrlRight}},
    {"ctrl-home", {0, ScanCtrlHome}},
    {"ctrl-end", {0, ScanCtrlEnd}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseOne(std::string_view name, ScriptedKey& out) {
  out = ScriptedKey{{0, 0}, false};
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    out.key = LetterKey(name[0], false, false);
    return true;
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    out.key = DigitKey(name[0]);
    return true;
  }
  if (name == "break") {
    out.ctrl_break = true;
    return true;
  }
  for (const NamedKey& named : Named) {
    if (name == named.name) {
      out.key = named.key;
      return true;
    }
  }
  // Exactly two hex digits: 0x1B gives 1 * 16 + 11 = 27, while 0x1 is refused. The scan code stays
  // 0, as only the character is known.
  if (name.size() == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    const int high = HexDigit(name[2]);
    const int low = HexDigit(name[3]);
    if (high < 0 || low < 0) return false;
    out.key = BiosKey{static_cast<uint8_t>(high * 16 + low), 0};
    return true;
  }
  return false;
}

}  // namespace

bool ParseKeyList(std::string_view list, std::vector<ScriptedKey>& keys, std::string& bad) {
  keys.clear();
  // Without this the loop would read an empty list as one empty name and fail, as it does for
  // "a,,b" or a trailing comma.
  if (list.empty()) return true;
  size_t begin = 0;
  while (true) {
    const size_t comma = list.find(',', begin);
    const std::string_view name = list.substr(
        begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    ScriptedKey key{};
    if (!ParseOne(name, key)) {
      // `keys` still holds the names read before the bad one.
      bad = std::string(name);
      return false;
    }
    keys.push_back(key);
    if (comma == std::string_view::npos) return true;
    begin = comma + 1;
  }
}
