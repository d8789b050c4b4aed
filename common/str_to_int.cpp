/*
 * Converts text to an integer in one pass from left to right. A single index moves over blanks,
 * sign, "$" and digits, so wherever the pass stops, Fail can turn that index into the 1-based
 * position.
 */
#include "common/str_to_int.h"

#include <cstddef>

namespace {

int DigitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int32_t Fail(int& error_position, size_t index) {
  error_position = static_cast<int>(index) + 1;
  return 0;
}

}  // namespace

int32_t StrToInt(std::string_view text, int& error_position) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hexadecimal = false;
  if (i < text.size() && text[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  // Without a single digit the position is where the first one was expected.
  if (i == text.size()) return Fail(error_position, i);
  const int64_t base = hexadecimal ? 16 : 10;
  // The negative side reaches one further: "-2147483648" converts, while "2147483648" fails at
  // position 10, the digit that passes the limit.
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], hexadecimal);
    if (digit < 0) return Fail(error_position, i);
    // No overflow here: the magnitude was at most 2^31 before this digit, and 16 times that fits
    // easily in 64 bits.
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return Fail(error_position, i);
  }
  error_position = 0;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
