#pragma once
// JSON strings for the --check lines: host file names, which are bytes that are
// usually UTF-8, and SAUCE text, which is code page 437. JSON is UTF-8 whatever the
// locale.
#include <string>
#include <string_view>

// `text` (a name, or a message holding one) as a JSON string: valid UTF-8 kept as it
// is, control characters as \u00XX, each byte outside valid UTF-8 as its code page 437
// glyph (as the console shows it in a UTF-8 locale); quotes and backslashes escaped.
void AppendJsonString(std::string& out, std::string_view text);
// Code page 437 text as a JSON string of the glyphs the console shows for it.
void AppendJsonCp437(std::string& out, std::string_view text);
// Two lower-case hex digits for each byte.
void AppendHex(std::string& out, std::string_view bytes);
