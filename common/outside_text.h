#pragma once
// Outside text (file names, SAUCE fields, whatever else an input file holds) in the form
// it may take on standard output and standard error: printable UTF-8, in which no byte
// can act on a terminal. A control character (C0 00h-1Fh, 7Fh, C1 U+0080-U+009F) and
// each byte outside valid UTF-8 are shown as the code page 437 glyphs of their bytes,
// the form the console has always given such bytes.
#include <cstddef>
#include <string>
#include <string_view>

// A file name in the host's bytes, or a message of the program's ASCII text holding
// names. In a UTF-8 locale (LC_ALL, LC_CTYPE or LANG, as the C library reads them) valid
// UTF-8 is kept as it is but for its control characters; in any other locale every
// byte is a glyph.
std::string ShownName(std::string_view name);
// Code page 437 text (a SAUCE field or comment line): every byte its glyph.
std::string ShownCp437(std::string_view text);

// The piece a name begins with at `at`, for writers with escapes of their own (JSON):
// a printable character, a control character, or one byte outside valid UTF-8.
enum class NamePieceKind { Printable, Control, NotUtf8 };
struct NamePiece {
  NamePieceKind kind;
  size_t length;        // in bytes
  char32_t code_point;  // of a Printable or Control piece
};
NamePiece NamePieceAt(std::string_view name, size_t at);
bool IsValidUtf8(std::string_view text);
