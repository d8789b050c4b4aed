/*
 * Parses JSON by recursive descent: Value picks a reader by the next character and calls itself
 * for members and items. The readers share one position that only moves forward, so after a
 * failure the parse is given up, not retried. The result is filled in along the way, and a failed
 * parse may leave it partly filled.
 */
#include "support/json_reader.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "support/test_support.h"

namespace {

struct JsonReader {
  // Held by reference, so the text must outlive the reader.
  const std::string& in;
  size_t at = 0;

  bool Fail() { return false; }
  void Space() {
    while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
      ++at;
  }
  bool Literal(const char* word) {
    const size_t size = std::strlen(word);
    // Near the end compare sees only what is left, so "tru" does not match. A mismatch leaves the
    // position alone, which lets Value try one word after another.
    if (in.compare(at, size, word) != 0) return false;
    at += size;
    return true;
  }
  // For example, 0xE9 becomes the two bytes C3 A9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  bool Hex4(uint32_t& value) {
    if (at + 4 > in.size()) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = in[at++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }
  // One UTF-8 sequence, strictly (no overlong forms, surrogates or values past U+10FFFF).
  bool Utf8(std::string& out) {
    const auto c = static_cast<uint8_t>(in[at]);
    const int length = Utf8SequenceLength(c);
    if (length == 0 || at + static_cast<size_t>(length) > in.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3F);
    }
    // The smallest code point each length may carry. E0 81 81 decodes to 0x41, below the 0x800 for
    // three bytes, and is refused.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    out.append(in, at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    return true;
  }
  bool StringValue(std::string& out) {
    if (at >= in.size() || in[at] != '"') return false;
    ++at;
    while (at < in.size() && in[at] != '"') {
      if (static_cast<uint8_t>(in[at]) < 0x20) return false;
      if (in[at] != '\\') {
        if (!Utf8(out)) return false;
        continue;
      }
      if (++at >= in.size()) return false;
      const char escape = in[at++];
      // The two strings run in step: 'n' is at index 5 in the first, and the newline at index 5 in
      // the second.
      const std::string simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (const size_t k = simple.find(escape); k != std::string::npos) {
        out.push_back(meant[k]);
        continue;
      }
      uint32_t cp = 0;
      if (escape != 'u' || !Hex4(cp)) return false;
      // A high surrogate must be followed at once by an escaped low one. D83D and DE00 give
      // 0x10000 + 0xF400 + 0x200 = 0x1F600.
      if (cp >= 0xD800 && cp < 0xDC00) {
        uint32_t low = 0;
        if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else if (cp >= 0xDC00 && cp < 0xE000) {
        return false;
      }
      AppendUtf8(out, cp);
    }
    // The loop also ends when the text runs out, which means the closing quote is absent.
    if (at >= in.size()) return false;
    ++at;
    return true;
  }
  bool NumberValue(double& out) {
    const size_t start = at;
    if (at < in.size() && in[at] == '-') ++at;
    auto digits = [&] {
      const size_t from = at;
      while (at < in.size() && std::isdigit(static_cast<uint8_t>(in[at]))) ++at;
      return at - from;
    };
    // A leading zero stands alone: "01" stops after the 0, and the caller then fails on the 1.
    if (at < in.size() && in[at] == '0') {
      ++at;
    } else if (digits() == 0) {
      return false;
    }
    // The comma operator steps over the point before counting digits, so "1." is refused.
    if (at < in.size() && in[at] == '.' && (++at, digits() == 0)) return false;
    if (at < in.size() && (in[at] == 'e' || in[at] == 'E')) {
      ++at;
      if (at < in.size() && (in[at] == '+' || in[at] == '-')) ++at;
      if (digits() == 0) return false;
    }
    out = std::stod(in.substr(start, at - start));
    return true;
  }
  bool Value(Json& value) {
    Space();
    if (at >= in.size()) return false;
    const char c = in[at];
    if (c == '{') {
      value.kind = Json::Object;
      ++at;
      Space();
      if (at < in.size() && in[at] == '}') return ++at, true;
      for (;;) {
        Space();
        std::string key;
        // A repeated key is refused; the check comes before members[key] below creates the entry.
        if (!StringValue(key) || value.members.count(key)) return false;
        Space();
        if (at >= in.size() || in[at++] != ':') return false;
        if (!Value(value.members[key])) return false;
        Space();
        // After a comma the loop demands another key, so a trailing comma fails.
        if (at < in.size() && in[at] == ',') {
          ++at;
          continue;
        }
        return at < in.size() && in[at++] == '}';
      }
    }
    if (c == '[') {
      value.kind = Json::Array;
      ++at;
      Space();
      if (at < in.size() && in[at] == ']') return ++at, true;
      for (;;) {
        // The item is added first and parsed in place.
        value.items.emplace_back();
        if (!Value(value.items.back())) return false;
        Space();
        if (at < in.size() && in[at] == ',') {
          ++at;
          continue;
        }
        return at < in.size() && in[at++] == ']';
      }
    }
    if (c == '"') return value.kind = Json::String, StringValue(value.text);
    if (Literal("true")) return value.kind = Json::Bool, value.boolean = true, true;
    // Leaves boolean as it came in, so the caller must pass a fresh value.
    if (Literal("false")) return value.kind = Json::Bool, true;
    if (Literal("null")) return value.kind = Json::Null, true;
    // Whatever matched nothing above is tried as a number, and stray characters fail there.
    return value.kind = Json::Number, NumberValue(value.number);
  }
};

}  // namespace

// A whole line as one JSON value, or nothing.
bool ParseJson(const std::string& line, Json& value) {
  JsonReader reader{line};
  if (!reader.Value(value)) return false;
  reader.Space();
  // Trailing white space is accepted, but "1 2" fails because the position stops at the 2.
  return reader.at == line.size();
}
