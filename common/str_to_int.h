#pragma once
// Text to a signed 32-bit integer: leading blanks skipped, an optional sign, decimal
// digits or "$" and hexadecimal digits. error_position is 0 when the whole text
// converted, else the 1-based position of the first character that did not; the
// result is then 0.
#include <cstdint>
#include <string_view>

int32_t StrToInt(std::string_view text, int& error_position);
