/*
 * Checks the mapping from code page 437 bytes to Unicode and the UTF-8 encoder used with it.
 * Printable bytes go through both, and the result is compared with what iconv gives for the same
 * byte. Control bytes and a few others are held against fixed code points, and the encoder is then
 * tried alone at the edges of its sequence lengths.
 */
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "common/cp437.h"

namespace {

std::string Utf8Of(char32_t code_point) {
  std::string out;
  AppendUtf8(out, code_point);
  return out;
}

// The host's own code page 437 converter is an independent reference for the
// printable bytes.
std::string HostConversion(uint8_t c) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  // An empty string stands for a missing converter and, below, for a failed conversion.
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char in_byte = static_cast<char>(c);
  char out[8] = {};
  char* in_ptr = &in_byte;
  char* out_ptr = out;
  size_t in_left = 1, out_left = sizeof out;
  size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) return {};
  // iconv lowers out_left by what it wrote, so the difference is the length: byte 196 becomes
  // U+2500, three bytes, leaving 5 of 8.
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437, PrintableBytesMatchTheHostTable) {
  if (HostConversion('A') != "A") GTEST_SKIP() << "host has no IBM437 converter";
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;  // the host gives DEL; the screen shows a house
    EXPECT_EQ(Utf8Of(Cp437ToUnicode(static_cast<uint8_t>(c))),
              HostConversion(static_cast<uint8_t>(c)))
        << "byte " << c;
  }
}

TEST(Cp437, ControlBytesShowTheirScreenGlyphs) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0, U' '},       {1, U'\u263A'},  {2, U'\u263B'},   {7, U'\u2022'},   {8, U'\u25D8'},
      {10, U'\u25D9'}, {13, U'\u266A'}, {20, U'\u00B6'},  {21, U'\u00A7'},  {26, U'\u2192'},
      {27, U'\u2190'}, {31, U'\u25BC'}, {127, U'\u2302'}, {196, U'\u2500'}, {255, U'\u00A0'},
  };
  for (auto [byte, expected] : cases) {
    // The cast makes a failure print the byte as a number, since a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(Cp437ToUnicode(byte), expected) << "byte " << int{byte};
  }
}

TEST(Cp437, Utf8EncodingAtEachLengthBoundary) {
  EXPECT_EQ(Utf8Of(U'\x7F'), "\x7F");
  EXPECT_EQ(Utf8Of(U'\u0080'), "\xC2\x80");
  EXPECT_EQ(Utf8Of(U'\u07FF'), "\xDF\xBF");
  EXPECT_EQ(Utf8Of(U'\u0800'), "\xE0\xA0\x80");
  EXPECT_EQ(Utf8Of(U'\u2500'), "\xE2\x94\x80");
  EXPECT_EQ(Utf8Of(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
