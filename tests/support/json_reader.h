#pragma once
// JSON lines read back strictly, for the tests of programs that write them.
#include <map>
#include <string>
#include <vector>

// A JSON value as a strict reader of RFC 8259 sees it; parsing fails on anything else,
// a raw control character or a byte outside UTF-8 included.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a String, as UTF-8
  std::vector<Json> items;
  std::map<std::string, Json> members;

  const Json& operator[](const std::string& key) const {
    static const Json missing;
    const auto found = members.find(key);
    return found == members.end() ? missing : found->second;
  }
  bool Has(const std::string& key) const { return members.count(key) != 0; }
};

// A whole line as one JSON value, or nothing.
bool ParseJson(const std::string& line, Json& value);
