/*
 * Appends JSON strings and hex digits to the caller's string. Code page 437 text is first turned
 * into its shown form and then takes the same path as names, so both are escaped alike.
 */
#include "viewer/json_text.h"

#include "common/outside_text.h"

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// A control character is at most U+009F.
void AppendEscape(std::string& out, char32_t control) {
  out += "\\u00";
  out.push_back(HexDigits[control >> 4]);
  out.push_back(HexDigits[control & 15]);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (size_t at = 0; at < text.size();) {
    const NamePiece piece = NamePieceAt(text, at);
    const std::string_view bytes = text.substr(at, piece.length);
    if (piece.kind == NamePieceKind::Control) {
      AppendEscape(out, piece.code_point);
    } else if (piece.kind == NamePieceKind::NotUtf8) {
      out += ShownCp437(bytes);
    } else {
      if (piece.code_point == '"' || piece.code_point == '\\') out.push_back('\\');
      out.append(bytes);
    }
    at += piece.length;
  }
  out.push_back('"');
}

void AppendJsonCp437(std::string& out, std::string_view text) {
  AppendJsonString(out, ShownCp437(text));
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) {
    // Where char is signed, a byte such as 0xFF would otherwise give a negative index.
    const auto c = static_cast<unsigned char>(byte);
    out.push_back(HexDigits[c >> 4]);
    out.push_back(HexDigits[c & 15]);
  }
}
