#pragma once
// JSON strings for the --check lines: host file names, which are bytes that are
// usually UTF-8, and SAUCE text, which is code page 437.
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// `text` as a JSON string: valid UTF-8 kept as it is, each byte outside it as U+FFFD;
// quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);
// Code page 437 text as a JSON string of the glyphs the console shows for it.
void AppendJsonCp437(std::string& out, std::string_view text);
// Two lower-case hex digits for each byte.
void AppendHex(std::string& out, std::string_view bytes);
