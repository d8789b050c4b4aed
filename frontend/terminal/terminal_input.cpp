#include "frontend/terminal/terminal_input.h"

#include <cstdint>

#include "frontend/pc_keys.h"

namespace {

enum class Sequence { Complete, Incomplete, NotSequence };

constexpr char Esc = 0x1B;

void Push(std::vector<ScriptedKey>& keys, BiosKey key) { keys.push_back(ScriptedKey{key, false}); }

// Final byte of a CSI or SS3 sequence without a number: arrows, Home, End, F1..F4.
bool LetterFinal(char final, BiosKey& key) {
  switch (final) {
    case 'A': key = ExtendedKey(ScanUp); return true;
    case 'B': key = ExtendedKey(ScanDown); return true;
    case 'C': key = ExtendedKey(ScanRight); return true;
    case 'D': key = ExtendedKey(ScanLeft); return true;
    case 'H': key = ExtendedKey(ScanHome); return true;
    case 'F': key = ExtendedKey(ScanEnd); return true;
    case 'P': key = FunctionKey(1); return true;
    case 'Q': key = FunctionKey(2); return true;
    case 'R': key = FunctionKey(3); return true;
    case 'S': key = FunctionKey(4); return true;
    default: return false;
  }
}

// "ESC [ n ~": the editing keys and F1..F10.
bool TildeKey(int n, BiosKey& key) {
  switch (n) {
    case 1:
    case 7: key = ExtendedKey(ScanHome); return true;
    case 2: key = ExtendedKey(ScanInsert); return true;
    case 3: key = ExtendedKey(ScanDelete); return true;
    case 4:
    case 8: key = ExtendedKey(ScanEnd); return true;
    case 5: key = ExtendedKey(ScanPageUp); return true;
    case 6: key = ExtendedKey(ScanPageDown); return true;
    default: break;
  }
  if (n >= 11 && n <= 15) key = FunctionKey(n - 10);
  else if (n >= 17 && n <= 21) key = FunctionKey(n - 11);
  else return false;
  return true;
}

// A key with Ctrl held, from the modifier parameter of "ESC [ 1 ; m X" (m - 1 holds
// 4 for Ctrl): the keys that have a Ctrl form of their own.
void ApplyControl(int modifier, BiosKey& key) {
  if (modifier < 2 || ((modifier - 1) & 4) == 0 || key.ascii != 0) return;
  switch (key.scan) {
    case ScanLeft: key.scan = ScanCtrlLeft; break;
    case ScanRight: key.scan = ScanCtrlRight; break;
    case ScanHome: key.scan = ScanCtrlHome; break;
    case ScanEnd: key.scan = ScanCtrlEnd; break;
    default: break;
  }
}

constexpr int ShiftModifier = 2;  // "ESC [ 1 ; 2 A": the second number is 1 + modifier bits

// Shift+arrow as a move of the view; false for anything else.
bool ShiftArrow(char final, int modifier, TerminalInput& input) {
  if (modifier != ShiftModifier) return false;
  switch (final) {
    case 'A': --input.pan_rows; return true;
    case 'B': ++input.pan_rows; return true;
    case 'C': ++input.pan_columns; return true;
    case 'D': --input.pan_columns; return true;
    default: return false;
  }
}

// `text` starts with Esc. On Complete, `length` bytes were used; `found` says whether
// they name a key (unknown sequences are dropped whole); Shift+arrows go to `input`.
Sequence ParseEscape(std::string_view text, TerminalInput& input, size_t& length, bool& found,
                     BiosKey& key) {
  found = false;
  if (text.size() < 2) return Sequence::Incomplete;
  if (text[1] == 'O') {
    if (text.size() < 3) return Sequence::Incomplete;
    length = 3;
    found = LetterFinal(text[2], key);
    if (text[2] == 'M') {
      key = EnterKey;
      found = true;
    }
    return Sequence::Complete;
  }
  if (text[1] != '[') return Sequence::NotSequence;
  int numbers[2] = {0, 0};  // the key and its modifiers; later parameters are ignored
  int parameter = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= '0' && c <= '9') {
      if (parameter < 2 && numbers[parameter] < 1000) {
        numbers[parameter] = numbers[parameter] * 10 + (c - '0');
      }
      continue;
    }
    if (c >= 0x20 && c <= 0x3F) {  // parameter separators and intermediates
      ++parameter;
      continue;
    }
    length = i + 1;
    if (ShiftArrow(static_cast<char>(c), numbers[1], input)) return Sequence::Complete;
    found = c == '~' ? TildeKey(numbers[0], key) : LetterFinal(static_cast<char>(c), key);
    if (found) ApplyControl(numbers[1], key);
    return Sequence::Complete;
  }
  return Sequence::Incomplete;
}

void PushByte(std::vector<ScriptedKey>& keys, uint8_t c) {
  if (c == 3) {
    keys.push_back(ScriptedKey{{0, 0}, true});
  } else if (c == 13 || c == 10) {
    Push(keys, EnterKey);
  } else if (c == 8 || c == 127) {
    Push(keys, BackspaceKey);
  } else if (c == 9) {
    Push(keys, TabKey);
  } else if (c >= 1 && c <= 26) {
    Push(keys, LetterKey(static_cast<char>('a' + c - 1), false, true));
  } else if (c == ' ') {
    Push(keys, SpaceKey);
  } else if (c >= 'a' && c <= 'z') {
    Push(keys, LetterKey(static_cast<char>(c), false, false));
  } else if (c >= 'A' && c <= 'Z') {
    Push(keys, LetterKey(static_cast<char>(c - 'A' + 'a'), true, false));
  } else if (c >= '0' && c <= '9') {
    Push(keys, DigitKey(static_cast<char>(c)));
  } else if (c > ' ' && c < 127) {
    Push(keys, BiosKey{c, 0});
  }
  // Everything else (NUL, other control codes, bytes of UTF-8 characters) has no BIOS key.
}

void Parse(TerminalInput& input, bool flush, std::vector<ScriptedKey>& keys) {
  const std::string_view text = input.pending;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != Esc) {
      PushByte(keys, static_cast<uint8_t>(text[i++]));
      continue;
    }
    size_t length = 0;
    const ReplyScan reply = ScanReply(text.substr(i), input.replies, length);
    if (reply == ReplyScan::Reply) {
      i += length;
      continue;
    }
    if (reply == ReplyScan::Incomplete && !flush) break;
    bool found = false;
    BiosKey key{};
    const Sequence sequence = ParseEscape(text.substr(i), input, length, found, key);
    if (sequence == Sequence::Incomplete && !flush) break;
    if (sequence == Sequence::Complete) {
      if (found) Push(keys, key);
      i += length;
      continue;
    }
    Push(keys, EscKey);
    ++i;
  }
  input.pending.erase(0, i);
}

}  // namespace

void FeedTerminalInput(TerminalInput& input, std::string_view bytes,
                       std::vector<ScriptedKey>& keys) {
  input.pending.append(bytes);
  Parse(input, false, keys);
}

void FlushTerminalInput(TerminalInput& input, std::vector<ScriptedKey>& keys) {
  Parse(input, true, keys);
}
