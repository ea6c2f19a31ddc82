// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/macros/CollectMacros.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Unicode.h"

namespace {
// Checks how macros found in a text become tag lines in a TagStore, and which tag names and
// variants can be stored in such a line at all. The helper fills a fresh store with the existing
// lines, runs CollectMacros over the text and returns the lines that result, so a row compares the
// whole store, order included. The last test works on TagStore directly, sending each allowed name
// through AddTag, ParseTag and FindTag.
std::vector<std::string> Collect(std::string_view text, std::vector<std::string> existing = {}, char delim = '$') {
  TagStore s;
  s.SetLines(std::move(existing));
  CollectMacros(text, delim, s);
  return s.Lines();
}
using Lines = std::vector<std::string>;
}  // namespace

TEST(CollectMacros, Rows) {
  // A new line reads name|||0|||variant: the name lower-cased, the variant as first spelled, so
  // "$Title $TITLE $title" gives only title|||0|||Title. Blanks at the end of a name are dropped,
  // but a tab inside it stays. A delimiter with no name after it, as in "5$ ", adds nothing.
  struct Row {
    const char* what;
    std::string text;
    Lines existing;
    Lines expected;
  } rows[] = {
      {"empty text", "", {}, {}},
      {"no delimiter", "<p>plain</p>\r\n", {}, {}},
      {"trailing blanks", "text $last \t\r\n\t", {}, {"last|||0|||last"}},
      {"trailing tab only", "$a\t", {}, {"a|||0|||a"}},
      {"tab inside a name", "$a\tb c", {}, {"a\tb|||0|||a\tb"}},
      {"hyphen ends a name", "$html-title", {}, {"html|||0|||html"}},
      {"price", "5$ ", {}, {}},
      {"delimiter at the very end", "x $", {}, {}},
      {"sample",
       std::string("<h1>Качественное Размножение $h1</h1>\r\n<p>Программа $1 для $2.</p>\r\n"),
       {},
       {"h1|||0|||h1", "1|||0|||1", "2|||0|||2"}},
      {"first spelling kept", "$Title $TITLE $title", {}, {"title|||0|||Title"}},
      {"Cyrillic capitals", std::string("$Заголовок $ЗАГОЛОВОК"), {}, {std::string("заголовок|||0|||Заголовок")}},
      {"back to back", "$a$b", {}, {"a|||0|||a", "b|||0|||b"}},
      {"existing tags untouched, new ones appended",
       "$b $a $c",
       {"a|||1|||x&y", "old|||0|||z"},
       {"a|||1|||x&y", "old|||0|||z", "b|||0|||b", "c|||0|||c"}},
      {"a capitalised line from a file is not found", "$h1", {"H1|||0|||a"}, {"H1|||0|||a", "h1|||0|||h1"}},
  };
  for (const auto& r : rows) EXPECT_EQ(Collect(r.text, r.existing), r.expected) << r.what;
}

TEST(CollectMacros, SecondRunAddsNothing) {
  TagStore s;
  const std::string text = "$a $b\r\n$A $c\r\n";
  // The return value counts the tags added, not the macros seen: four macros give 3, because $A
  // folds into a.
  EXPECT_EQ(CollectMacros(text, '$', s), 3u);
  const Lines first = s.Lines();
  EXPECT_EQ(CollectMacros(text, '$', s), 0u);
  EXPECT_EQ(s.Lines(), first);
}

TEST(CollectMacros, OnlyTheCurrentDelimiterCounts) {
  // With '*' as the delimiter, "$old" is ordinary text.
  EXPECT_EQ(Collect("$old *new", {}, '*'), Lines{"new|||0|||new"});
  EXPECT_EQ(Collect("$old %new", {}, '%'), Lines{"new|||0|||new"});
  EXPECT_EQ(Collect("$a +b", {}, '+'), Lines{"b|||0|||b"});
  // The start value of the delimiter finds nothing in an ordinary text.
  EXPECT_EQ(Collect("$a *b", {}, '\0'), Lines{});
}

TEST(TagNames, WhatFitsATagLine) {
  struct Row {
    // Up to two bars may stand inside or before a name, but none at its end: "a|" would give a
    // line such as a||||0|||v, where the bar runs into the separator and the name cannot be told
    // apart. Line breaks and NUL would end the line early.
    std::string name;
    bool fits;
  } rows[] = {
      {"h1", true},
      {"a|b", true},
      {"a||b", true},
      {"|a", true},
      {std::string("имя метки"), true},
      {"a|||b", false},
      {"|||", false},
      {"a|", false},
      {"a||", false},
      {"|", false},
      {"a\r\nb", false},
      {"a\nb", false},
      {"a\rb", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& r : rows) EXPECT_EQ(TagStore::NameFitsLine(r.name), r.fits) << r.name;

  // Whatever fits comes back as itself through a tag line.
  for (const auto& r : rows) {
    if (!r.fits) continue;
    TagStore s;
    s.AddTag(r.name, "v", 0);
    TagEntry e;
    s.ParseTag(0, e);
    // AddTag stores the name in lower case, so it is compared with the lowered form, not with the
    // row's own spelling.
    EXPECT_EQ(e.Name, utf8::Lower(r.name)) << r.name;
    EXPECT_EQ(s.FindTag(r.name), 0) << r.name;
  }

  // Variants are the last field, so even "|||" inside them does no harm; only line breaks and NUL
  // are refused.
  EXPECT_TRUE(TagStore::VariantsFitLine("a|||b&c|"));
  EXPECT_FALSE(TagStore::VariantsFitLine("a\nb"));
  // The explicit length 3 matters: built from the bare literal, the string would stop at the NUL
  // and hold just "a".
  EXPECT_FALSE(TagStore::VariantsFitLine(std::string("a\0b", 3)));
}
