// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/TempDir.h"

// Covers the tag line format name|||order|||variants from both ends: building lines with AddTag
// and ReplaceTag, finding and parsing them again, and writing and reading whole files. Most tests
// put raw lines in with SetLines, which stores them as they are, so malformed or capitalised lines
// can be tried as they might come from a file. ParseTag fills an entry the caller owns and throws
// ConversionError when the order is no integer.
TEST(TagStore, AddTagLowersNameOnly) {
  TagStore s;
  s.AddTag("Ab", "x&Y", 1);
  s.AddTag(std::string("ЗаГоЛоВоК"), std::string("Статей"), 0);
  EXPECT_EQ(s.Line(0), "ab|||1|||x&Y");
  EXPECT_EQ(s.Line(1), std::string("заголовок|||0|||Статей"));
  s.ReplaceTag(0, "CD", "z", 0);
  EXPECT_EQ(s.Line(0), "cd|||0|||z");
}

TEST(TagStore, FindTagLowersTheArgumentNeverTheLine) {
  TagStore s;
  EXPECT_EQ(s.FindTag("h1"), -1);
  s.SetLines({"H1|||0|||a&b", "h1|||0|||a&b", "h1|||1|||c", "no separator", "|||0|||x"});
  EXPECT_EQ(s.FindTag("H1"), 1);
  EXPECT_EQ(s.FindTag("h1"), 1);
  EXPECT_EQ(s.FindTag(""), 3);  // a line without "|||" has an empty name field
}

TEST(TagStore, ParseTagRows) {
  struct Row {
    std::string line;
    std::string name;
    int order;
    // The name and the variants are each cut to 255 characters, so 300 come back as 255. Only the
    // first two separators split the line; a later "|||" belongs to the variants.
    std::string variants;
  } rows[] = {
      {std::string("h1|||0|||Статей&Текстов"), "h1", 0, std::string("Статей&Текстов")},
      {"h1|||0|||", "h1", 0, ""},
      {"a|||1|||x|||y", "a", 1, "x|||y"},
      {"|||-5|||v", "", -5, "v"},
      {"a|||1|||" + std::string(300, 'v'), "a", 1, std::string(255, 'v')},
      {std::string(300, 'n') + "|||0|||v", std::string(255, 'n'), 0, "v"},
  };
  for (const auto& r : rows) {
    TagStore s;
    s.SetLines({r.line});
    TagEntry e;
    s.ParseTag(0, e);
    EXPECT_EQ(e.Name, r.name) << r.line;
    EXPECT_EQ(e.Order, r.order) << r.line;
    EXPECT_EQ(e.Variants, r.variants) << r.line;
  }
}

TEST(TagStore, ParseTagWithoutSeparatorKeepsOtherFields) {
  TagStore s;
  s.SetLines({"plain text"});
  // Filled in beforehand to show that a line without a separator clears only the name. A caller
  // that reuses one entry for several lines still sees the previous order and variants.
  TagEntry e{"old", 7, "keep"};
  s.ParseTag(0, e);
  EXPECT_EQ(e.Name, "");
  EXPECT_EQ(e.Order, 7);
  EXPECT_EQ(e.Variants, "keep");
}

TEST(TagStore, BadOrderFieldIsAConversionError) {
  struct Row {
    const char* line;
    // Empty for "h1|||0" too: with no second separator the 0 is not taken as the order.
    const char* order;  // the order field the message quotes
  } rows[] = {
      {"h1|||0", ""}, {"h1|||x|||a", "x"}, {"h1||||||a", ""}, {"a||||0|||x", ""}, {"h1|||1.5|||a", "1.5"},
  };
  for (const Row& r : rows) {
    TagStore s;
    s.SetLines({r.line});
    TagEntry e;
    try {
      s.ParseTag(0, e);
      ADD_FAILURE() << r.line << " parsed";
    } catch (const ConversionError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("«") + r.order + "» не является целым числом") << r.line;
    }
  }
}

// A message quotes input, never a whole line of megabytes.
TEST(TagStore, ABadOrderFieldIsQuotedShort) {
  struct Row {
    std::string order;
    // At most 60 characters are quoted, then an ellipsis. In the second row the field is 61 long,
    // so the "x" that makes it invalid is just what gets cut off.
    std::string quoted;
  } rows[] = {
      {"zz", "«zz»"},
      {std::string(60, '7') + "x", "«" + std::string(60, '7') + "…»"},
      {std::string(1 << 20, 'x'), "«" + std::string(60, 'x') + "…»"},
  };
  for (const Row& r : rows) {
    TagStore s;
    s.SetLines({"a|||" + r.order + "|||v"});
    TagEntry e;
    try {
      s.ParseTag(0, e);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& err) {
      EXPECT_EQ(std::string(err.what()), r.quoted + " не является целым числом");
    }
  }
}

TEST(TagFile, RoundTripAndLineBreakKinds) {
  TempDir dir;
  std::vector<std::string> lines = {"a|||0|||x&y", "b|||1|||", std::string("в|||0|||\\файл.txt")};
  WriteTagFile(dir / "t.tag", lines);
  // A new tag file is Windows-1251.
  EXPECT_EQ(ReadAll(dir / "t.tag"), "a|||0|||x&y\r\nb|||1|||\r\n" + W("в|||0|||\\файл.txt") + "\r\n");
  EXPECT_EQ(ReadTagFile(dir / "t.tag"), lines);
  // LF, CR and CRLF all end a line. A last line without a break still counts, and a break at the
  // very end adds no empty line.
  EXPECT_EQ(ParseTagFileBytes("a|||0|||x\nb|||0|||y"), (std::vector<std::string>{"a|||0|||x", "b|||0|||y"}));
  EXPECT_EQ(ParseTagFileBytes("a|||0|||x\rb|||0|||y\r"), (std::vector<std::string>{"a|||0|||x", "b|||0|||y"}));
  // The length 24 covers the whole literal, NUL included. Reading stops at that NUL, so the second
  // line ends as b|||0 and the line "c" is never reached.
  EXPECT_EQ(ParseTagFileBytes(std::string("a|||0|||x\r\nb|||0\0|||y\r\nc", 24)),
            (std::vector<std::string>{"a|||0|||x", "b|||0"}));
  WriteTagFile(dir / "empty.tag", {});
  // No lines means a file of zero bytes, without even a line break, and it reads back as an empty
  // list.
  EXPECT_EQ(ReadAll(dir / "empty.tag"), "");
  EXPECT_TRUE(ReadTagFile(dir / "empty.tag").empty());
}
