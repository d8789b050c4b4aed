#include "viewer/json_text.h"

#include "common/cp437.h"

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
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

void AppendEscapedAscii(std::string& out, unsigned char c) {
  if (c == '"' || c == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(c));
  } else if (c < 0x20 || c == 0x7F) {
    out += "\\u00";
    out.push_back(HexDigits[c >> 4]);
    out.push_back(HexDigits[c & 15]);
  } else {
    out.push_back(static_cast<char>(c));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 1) {
      AppendEscapedAscii(out, static_cast<unsigned char>(text[at]));
    } else if (length > 1) {
      out.append(text.substr(at, length));
    } else {
      out += "\\ufffd";
    }
    at += length == 0 ? 1 : length;
  }
  out.push_back('"');
}

void AppendJsonCp437(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char byte : text) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (glyph < 0x80) {
      AppendEscapedAscii(out, static_cast<unsigned char>(glyph));
    } else {
      AppendUtf8(out, glyph);
    }
  }
  out.push_back('"');
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    out.push_back(HexDigits[c >> 4]);
    out.push_back(HexDigits[c & 15]);
  }
}
