// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/text/Lines.h"

using Lines = std::vector<std::string>;

// A break ends a line rather than starting one, so "" gives no lines while "\r\n" gives one empty
// line. In "a\r\r\n" the first CR ends "a", and the CR LF after it ends an empty line.
TEST(SplitLines, AllBreakKinds) {
  struct Row {
    std::string text;
    Lines lines;
  } rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},  // LF then a lone CR: two breaks
      {"a\r\r\n", {"a", ""}},
  };
  for (const auto& r : rows) EXPECT_EQ(SplitLines(r.text), r.lines) << r.text;
}

TEST(SplitLines, JoinPutsCrLfAfterEveryLine) {
  EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(JoinLinesCrLf({}), "");
}

// The accepted rows reach both ends of the 32-bit range; 2147483648, one past the top, is refused
// rather than wrapped.
TEST(ParseDecimalInt32, Rows) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  } rows[] = {{"0", true, 0},
              {"-12", true, -12},
              {"+7", true, 7},
              {"2147483647", true, 2147483647},
              {"-2147483648", true, INT32_MIN},
              {"2147483648", false, 0},
              {"", false, 0},
              {"-", false, 0},
              {" 1", false, 0},
              {"1 ", false, 0},
              {"0x10", false, 0},
              {"$10", false, 0}};
  for (const auto& r : rows) {
    // No row expects -99, so a call that succeeds without storing a value is caught.
    int v = -99;
    EXPECT_EQ(ParseDecimalInt32(r.text, v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
}
