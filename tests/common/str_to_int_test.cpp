/*
 * Runs StrToInt over a table of texts and compares both results: the returned number and the
 * position stored through the second argument, where 0 means success.
 */
#include <gtest/gtest.h>

#include "common/str_to_int.h"

namespace {

struct Case {
  const char* text;
  int32_t value;
  int error_position;
};

// A number out of range is reported at the digit that takes it there: "99999999999" fails at 10,
// not 11. Text that ends too early is reported one past its end, so "-" gives 2.
TEST(StrToInt, ConvertsOrNamesTheFirstBadPosition) {
  const Case cases[] = {
      {"0", 0, 0},
      {"80", 80, 0},
      {"   160", 160, 0},
      {"\t7", 7, 0},
      {"+25", 25, 0},
      {"-25", -25, 0},
      {"$1F", 31, 0},
      {"$ff", 255, 0},
      {"-$10", -16, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"$7FFFFFFF", 2147483647, 0},
      {"-$80000000", INT32_MIN, 0},
      {"0000000000080", 80, 0},
      // Failures: the result is 0 and the position is 1-based.
      {"", 0, 1},
      {"   ", 0, 4},
      {"-", 0, 2},
      {"$", 0, 2},
      {"12x", 0, 3},
      {"12 ", 0, 3},
      {"x12", 0, 1},
      {"1F", 0, 2},
      {"$1G", 0, 3},
      {"--1", 0, 2},
      {"+-1", 0, 2},
      {"2147483648", 0, 10},
      {"-2147483649", 0, 11},
      {"99999999999", 0, 10},
      {"$80000000", 0, 9},
      {"$100000000", 0, 10},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a call that leaves the position unset fails.
    int position = -1;
    EXPECT_EQ(StrToInt(c.text, position), c.value) << '"' << c.text << '"';
    EXPECT_EQ(position, c.error_position) << '"' << c.text << '"';
  }
}

}  // namespace
