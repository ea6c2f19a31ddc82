// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"

namespace {
// Checks the scanner that finds macros in a text and the set of characters that end a macro's
// name. ScanMacros reports each hit to a callback; the helper copies the names out in the order
// found, so the rows compare plain lists.
std::vector<std::string> Names(std::string_view text, char delim = '$') {
  std::vector<std::string> names;
  ScanMacros(text, delim, [&](const MacroHit& h) { names.emplace_back(h.name); });
  return names;
}
}  // namespace

TEST(MacroSyntax, ThirtyTerminatorsInOrder) {
  EXPECT_EQ(MacroTerminators.size(), 30u);
  int count = 0;
  // Tries every byte value, adding 1 for each terminator. Together with the table's size this
  // shows 30 different characters, with no repeats.
  for (int b = 0; b < 256; ++b) count += IsMacroTerminator(static_cast<char>(b));
  EXPECT_EQ(count, 30);
  for (char c : {'\t', '_', '[', ']', '{', '}', 'a', '0'}) EXPECT_FALSE(IsMacroTerminator(c)) << int(c);
  // Bytes from 0x80 up make up Cyrillic letters in both UTF-8 and Windows-1251; a terminator among
  // them would cut names in the middle.
  for (int b = 0x80; b < 256; ++b) EXPECT_FALSE(IsMacroTerminator(static_cast<char>(b)));
}

TEST(MacroSyntax, ScanRows) {
  struct Row {
    std::string text;
    // An empty name is still a hit here: "$ x $" reports two of them, and leaving them out is up
    // to the callback's owner.
    std::vector<std::string> names;
  } rows[] = {
      {std::string("<h1>Качественное Размножение $h1</h1>"), {"h1"}},
      {std::string("$Привет_мир, да"), {std::string("Привет_мир")}},
      {"$a\tb c", {"a\tb"}},
      {"$html-title", {"html"}},
      {"end $last", {"last"}},
      {"$ x $", {"", ""}},
      {"$a$b", {"a", "b"}},
      {"no macros", {}},
      {"$[x]{y}", {"[x]{y}"}},
      {"$a\r\n$b", {"a", "b"}},
  };
  for (const auto& r : rows) EXPECT_EQ(Names(r.text), r.names) << r.text;
}

TEST(MacroSyntax, OtherDelimiter) {
  EXPECT_EQ(Names("*h1 $h2", '*'), std::vector<std::string>{"h1"});
  EXPECT_EQ(Names("$h1", '%'), std::vector<std::string>{});
}
