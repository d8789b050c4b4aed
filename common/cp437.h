#pragma once
// Code page 437 to Unicode.
#include <cstdint>
#include <string>

// The Unicode code point shown for a code page 437 byte (the printable glyph for
// 1..31 and 127, as on the screen).
char32_t Cp437ToUnicode(uint8_t c);
// The byte whose glyph is `glyph` (a space for U+0020), or '?' when no byte shows it.
uint8_t Cp437ByteOf(char32_t glyph);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code_point);
