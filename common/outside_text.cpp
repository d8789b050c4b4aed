/*
 * Turns bytes of unknown encoding into printable UTF-8 for the console. SequenceLength decides
 * where a well-formed character ends, and NamePieceAt builds on it to sort what stands at an
 * offset into printable, control or invalid. ShownName walks a name piece by piece, copying the
 * printable ones and drawing the rest as code page 437 glyphs. Outside a UTF-8 locale it skips
 * that walk and draws every byte as a glyph.
 */
#include "common/outside_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "common/cp437.h"

namespace {

// Read once: the locale cannot change under a running program.
bool Utf8Locale() {
  static const bool utf8 = [] {
    // The empty name takes the locale from the environment, and a separate locale object leaves
    // the program's global locale as it was.
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;  // one the system lacks: "C"
    const bool is_utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return is_utf8;
  }();
  return utf8;
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so none of
  // them is accepted as a first byte.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // E0 80 would start an overlong form, ED A0 a surrogate (D800h) and F4 90 a value of 110000h,
    // so these first bytes narrow the second.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!Continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

char32_t CodePoint(std::string_view sequence) {
  const auto first = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return first;
  // The shift leaves just the first byte's value bits: for E2 82 AC the mask is 0Fh, giving 2,
  // then 82h, then 20ACh.
  char32_t value = first & (0x7F >> sequence.size());
  for (size_t i = 1; i < sequence.size(); ++i) {
    value = value << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return value;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void AppendGlyphs(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(byte)));
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  if (!Utf8Locale()) {
    AppendGlyphs(shown, name);
    return shown;
  }
  for (size_t at = 0; at < name.size();) {
    const NamePiece piece = NamePieceAt(name, at);
    const std::string_view bytes = name.substr(at, piece.length);
    if (piece.kind == NamePieceKind::Printable) {
      shown.append(bytes);
    } else {
      // A control of two bytes, such as C2 85 for U+0085, comes out as two glyphs.
      AppendGlyphs(shown, bytes);
    }
    at += piece.length;
  }
  return shown;
}

std::string ShownCp437(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  AppendGlyphs(shown, text);
  return shown;
}

NamePiece NamePieceAt(std::string_view name, size_t at) {
  const size_t length = SequenceLength(name, at);
  // A length of 1 lets callers step past a bad byte and try again at the next.
  if (length == 0) return {NamePieceKind::NotUtf8, 1, 0};
  const char32_t code_point = CodePoint(name.substr(at, length));
  return {IsControl(code_point) ? NamePieceKind::Control : NamePieceKind::Printable, length,
          code_point};
}

bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}
