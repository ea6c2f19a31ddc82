// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/spintax/Spintax.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {

// A tag the import should create. The variants are compared in order, and an empty string among
// them is a real choice.
struct Expected {
  std::string name;
  Strings variants;
};

// Each call starts from its own tag store. The store lines matter for naming: a name already taken
// there is not given to a group.
SpintaxImport Import(const std::string& text, const Strings& store = {}) {
  TagStore tags;
  tags.SetLines(store);
  return ImportSpintax(text, '$', tags);
}

// Keeps the order of the notes, so a test can compare kinds and positions as two parallel lists.
std::vector<SpintaxNote::Kind> Kinds(const SpintaxImport& r) {
  std::vector<SpintaxNote::Kind> kinds;
  for (const SpintaxNote& n : r.notes) kinds.push_back(n.kind);
  return kinds;
}

}  // namespace

TEST(SpintaxImport, GroupsBecomeRandomTags) {
  struct Row {
    const char* what;
    std::string text;
    std::string templ;
    std::vector<Expected> tags;
  };
  // Nested groups are expanded from the inside: in "{x{1|2{3|4}}|y}" the middle group gives 1, 23
  // and 24, so the outer one gives x1, x23, x24 and y. Text right after a group would be read as
  // part of the macro's name ("$spin1cd"), so it moves into each variant up to the next character
  // that ends a name, such as a space or a full stop.
  const Row rows[] = {
      {"one group", "{a|b} c", "$spin1 c", {{"spin1", {"a", "b"}}}},
      {"nesting is expanded", "{a {b|c}|d}.", "$spin1.", {{"spin1", {"a b", "a c", "d"}}}},
      {"deeper nesting", "{x{1|2{3|4}}|y}", "$spin1", {{"spin1", {"x1", "x23", "x24", "y"}}}},
      {"empty choices",
       std::string("{очень |}хорошо"),
       "$spin1",
       {{"spin1", {std::string("очень хорошо"), std::string("хорошо")}}}},
      {"an empty choice before a space",
       std::string("{очень |} хорошо"),
       std::string("$spin1 хорошо"),
       {{"spin1", {std::string("очень "), ""}}}},
      {"identical groups share a tag",
       "{a|b}, {c|d}, {a|b}",
       "$spin1, $spin2, $spin1",
       {{"spin1", {"a", "b"}}, {"spin2", {"c", "d"}}}},
      {"text running on joins every choice",
       "{a|b}cd {e|f}",
       "$spin1 $spin2",
       {{"spin1", {"acd", "bcd"}}, {"spin2", {"e", "f"}}}},
      {"groups back to back", "{a|b}{c|d}", "$spin1$spin2", {{"spin1", {"a", "b"}}, {"spin2", {"c", "d"}}}},
      {"a pair with no bar inside a group stays text", "{a {b} |c}", "$spin1", {{"spin1", {"a {b} ", "c"}}}},
      {"a pair with no bar around a group", "{x {a|b} y}", "{x $spin1 y}", {{"spin1", {"a", "b"}}}},
      {"a bar outside a group is text", "a | b {c|d}", "a | b $spin1", {{"spin1", {"c", "d"}}}},
      {"Cyrillic",
       std::string("{Свежий {хлеб|батон}|Мягкая булка} дня"),
       std::string("$spin1 дня"),
       {{"spin1", {std::string("Свежий хлеб"), std::string("Свежий батон"), std::string("Мягкая булка")}}}},
      {"markup inside a choice",
       "{<b>a</b>|<i title=\"{x}\">b</i>}",
       "$spin1",
       {{"spin1", {"<b>a</b>", "<i title=\"{x}\">b</i>"}}}},
      {"braces of CSS and JavaScript stay",
       "<style>p{color:red}</style><script>if(a){b|c}</script>{a|b}",
       "<style>p{color:red}</style><script>if(a){b|c}</script>$spin1",
       {{"spin1", {"a", "b"}}}},
      {"braces in unquoted attributes and comments stay",
       "<a title={x|y}>{a|b}</a><!-- {p|q} -->",
       "<a title={x|y}>$spin1</a><!-- {p|q} -->",
       {{"spin1", {"a", "b"}}}},
      {"a < in words is no markup", "1 < 2 {a|b}", "1 < 2 $spin1", {{"spin1", {"a", "b"}}}},
      {"a stray quote in a tag hides nothing", "<a title=\"x>{a|b}", "<a title=\"x>$spin1", {{"spin1", {"a", "b"}}}},
  };
  for (const Row& r : rows) {
    const SpintaxImport result = Import(r.text);
    EXPECT_EQ(result.templ, r.templ) << r.what;
    // Stops the test on a mismatch, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(result.tags.size(), r.tags.size()) << r.what;
    for (size_t i = 0; i < r.tags.size(); ++i) {
      EXPECT_EQ(result.tags[i].name, r.tags[i].name) << r.what;
      EXPECT_EQ(result.tags[i].variants, r.tags[i].variants) << r.what;
    }
  }
}

TEST(SpintaxImport, WhatIsNoGroupStaysTextAndIsNoted) {
  struct Row {
    std::string text;
    std::vector<SpintaxNote::Kind> kinds;
    // Offsets into the text, counted from 0, one for each entry of kinds.
    std::vector<size_t> positions;
  };
  using K = SpintaxNote;
  // A pair without "|" is noted once, at its opening brace, while braces in markup are noted one
  // by one: "<style>p{x}</style>" gives 8 and 10. A "$" in the text is noted because it could be
  // read as a macro; inside a choice it ends up in a variant and gives no note.
  const Row rows[] = {
      {"{a|b", {K::UnmatchedOpen}, {0}},
      {"a|b} {c|d}", {K::UnmatchedClose}, {3}},
      {"{a{b|c}", {K::UnmatchedOpen}, {0}},
      {"{abc} {a|b}", {K::NoChoice}, {0}},
      {"<style>p{x}</style>", {K::InMarkup, K::InMarkup}, {8, 10}},
      {"price $5, {a|b} $spin1x", {K::MacroInText, K::MacroInText}, {6, 16}},
      {"{$5|$6}", {}, {}},
  };
  for (const Row& r : rows) {
    const SpintaxImport result = Import(r.text);
    EXPECT_EQ(Kinds(result), r.kinds) << r.text;
    std::vector<size_t> positions;
    for (const SpintaxNote& n : result.notes) positions.push_back(n.pos);
    EXPECT_EQ(positions, r.positions) << r.text;
  }
  const std::string text = "one\r\ntwo {a|b}\r\nxy} z";
  const std::string message = SpintaxNotesMessage(text, Import(text).notes);
  EXPECT_NE(message.find("«}» без пары: 1 (строка 3, столбец 3)"), std::string::npos) << message;
  EXPECT_TRUE(SpintaxNotesMessage("{a|b}", Import("{a|b}").notes).empty());
}

// Markup that never closes is read once, not once for every "<" of it.
TEST(SpintaxImport, UnclosedMarkupIsReadInOnePass) {
  std::string text;
  // Makes 100,000 of each opening, 600,000 bytes in all. Searching to the end from every "<" would
  // cost tens of billions of steps, which would show up as a test that hardly finishes.
  for (int i = 0; i < 200000; ++i) text += i % 2 ? "<a" : "<!--";
  text += "{a|b}";
  EXPECT_EQ(Import(text).tags.size(), 1u);
}

TEST(SpintaxImport, NamesSkipTheStoreAndTheTextsMacros) {
  // The store holds spin1 and spin3 and the text uses spin2, so the first free names are spin4 and
  // spin5. Reusing spin2 would turn the text's own macro into a group.
  const SpintaxImport result = Import("$spin2 {a|b} {c|d}", {"spin1|||0|||x", "spin3|||1|||y"});
  EXPECT_EQ(result.templ, "$spin2 $spin4 $spin5");
  // A macro of the text running up to a group is cut short by the group's macro, so its
  // shortened name is no name for the group.
  EXPECT_EQ(Import("$spin1{a|b} c").templ, "$spin1$spin2 c");
  // The delimiter inside a choice goes into a variant, which is never read for macros.
  EXPECT_EQ(Import("{x $spin1|y}").templ, "$spin1");
}

TEST(SpintaxImport, RefusesWhatCannotBeATagWithThePlace) {
  std::string deep;
  // The "<=" gives one level more than allowed, 65. Each level takes three characters, so the 65th
  // brace is at column 64 * 3 + 1 = 193. Putting "{{" in front moves it to 195 but adds no depth,
  // because those pairs have no bar of their own.
  for (size_t i = 0; i <= kMaxSpintaxDepth; ++i) deep += "{a|";
  for (size_t i = 0; i <= kMaxSpintaxDepth; ++i) deep += "b}";
  std::string wide = "x\r\n{z|";
  for (int i = 0; i < 10; ++i) wide += "{a|b}";
  wide += "}";  // 1 + 2^10 variants
  struct Row {
    std::string text;
    std::string message;
  };
  // Run-on text joins every choice: 999 choices and a megabyte of it would be a gigabyte.
  std::string runOn = "{v0";
  // 999 choices stay under the limit of 1000 variants, so only the total length can refuse this
  // text.
  for (int i = 1; i < 999; ++i) runOn += "|v" + std::to_string(i);
  runOn += "}" + std::string(1 << 20, 'x');
  // Nested groups multiply the text around them: 512 variants of 64 KB each.
  std::string wideText = "{z|";
  // Nine pairs and "z" give 513 variants, again under the count limit, leaving the length limit to
  // refuse it.
  for (int i = 0; i < 9; ++i) wideText += "{a|b}" + std::string(64 << 10, 'y') + " ";
  wideText += "}";
  // Small groups one after another, each well within the bounds, past them together.
  std::string many;
  // 60 groups of 300 KB come to about 17.6 MB. They are identical and could share one tag, yet the
  // total counts each of them, so it is not enough to measure the distinct tags.
  for (int i = 0; i < 60; ++i) many += "{" + std::string(300 << 10, 'p') + "|q} ";
  const Row rows[] = {
      {deep, "строка 1, столбец 193: группы вложены глубже 64"},
      {"{{" + deep + "}}", "строка 1, столбец 195: группы вложены глубже 64"},
      {wide, "строка 2, столбец 1: группа даёт больше 1000 вариантов"},
      {"{a\r\nb|c}", "строка 1, столбец 1: вариант группы переносит строку"},
      {"text\n" + runOn, "строка 2, столбец 1: варианты групп вместе длиннее 16 МБ"},
      {wideText, "строка 1, столбец 1: варианты групп вместе длиннее 16 МБ"},
      {many, "варианты групп вместе длиннее 16 МБ"},
  };
  for (const Row& r : rows) {
    try {
      Import(r.text);
      // Reached only when the import accepts the text; the refusal itself is checked in the
      // handler.
      ADD_FAILURE() << r.text;
    } catch (const SpintaxError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
  }
  // Just within the bounds.
  std::string within = "{z|";
  for (int i = 0; i < 9; ++i) within += "{a|b}";
  within += "}";
  // 1 + 2^9 = 513 variants; one more pair would make 1025 and be refused, as in the table above.
  EXPECT_EQ(Import(within).tags.at(0).variants.size(), 513u);
  // The run-on text is copied into both variants, so 7 MB of it counts as 14 MB, still below 16.
  const std::string runOnWithin = "{a|b}" + std::string(7 << 20, 'x');
  EXPECT_EQ(Import(runOnWithin).tags.at(0).variants.at(1).size(), (7u << 20) + 1);
}

// Pairs without "|" are text at any depth; only the nesting inside a group is bounded.
TEST(SpintaxImport, PairsWithoutABarStayTextAtAnyDepth) {
  // The first depth is just past the limit for groups; the second would strain the stack if each
  // pair cost a nested call.
  for (size_t depth : {kMaxSpintaxDepth + 1, size_t(100000)}) {
    const std::string open(depth, '{'), close(depth, '}');
    const SpintaxImport plain = Import(open + "x" + close);
    EXPECT_EQ(plain.templ, open + "x" + close);
    // One note for each pair, not for each brace.
    EXPECT_EQ(plain.notes.size(), depth);
    EXPECT_EQ(plain.notes.front().kind, SpintaxNote::NoChoice);
    // The closing braces run on from the group and join its choices, which gives the same
    // texts: "{{a}}" and "{{b}}".
    const SpintaxImport around = Import(open + "{a|b}" + close);
    // The closing braces are missing from the template because they now stand in the variants.
    EXPECT_EQ(around.templ, open + "$spin1");
    EXPECT_EQ(around.tags.at(0).variants, (Strings{"a" + close, "b" + close}));
  }
}

// A group in a quoted attribute value is a group, as the export writes a macro there; braces
// elsewhere in markup stay text, and the pairs of a value are paired among themselves.
TEST(SpintaxImport, GroupsInQuotedAttributeValuesAreGroups) {
  using K = SpintaxNote;
  struct Row {
    std::string text;
    std::string templ;
    // The variants of each tag in order; the names are checked through templ.
    std::vector<Strings> variants;
    std::vector<SpintaxNote::Kind> kinds;
  };
  // Each quoted value is paired on its own: a brace opened in title can't be closed in href, and a
  // "}" or "|" inside a value neither ends nor splits a group around the tag. A ">" inside the
  // quotes ends the tag early, so that value never counts as quoted. Values in a style tag stay
  // text like its contents.
  const Row rows[] = {
      {"<a title=\"{x|y}\">t</a>", "<a title=\"$spin1\">t</a>", {{"x", "y"}}, {}},
      {"<img alt = '{x|y}' src=\"{p|q}.png\">",
       "<img alt = '$spin1' src=\"$spin2.png\">",
       {{"x", "y"}, {"p", "q"}},
       {}},
      {"<img alt=\"{a|b}c d\">", "<img alt=\"$spin1 d\">", {{"ac", "bc"}}, {}},
      {"<a title=\"{x|y\" href=\"z}\">", "<a title=\"{x|y\" href=\"z}\">", {}, {K::UnmatchedOpen, K::UnmatchedClose}},
      {"{p|<a title=\"x}\">}", "$spin1", {{"p", "<a title=\"x}\">"}}, {K::UnmatchedClose}},
      {"{p|<b title=\"x|y\">}", "$spin1", {{"p", "<b title=\"x|y\">"}}, {}},
      {"<a title=x{y|z}>", "<a title=x{y|z}>", {}, {K::InMarkup, K::InMarkup}},
      {"<a {x|y}=\"1\">", "<a {x|y}=\"1\">", {}, {K::InMarkup, K::InMarkup}},
      {"<a title=\"{x|y}>\">", "<a title=\"{x|y}>\">", {}, {K::InMarkup, K::InMarkup}},
      {"<style title=\"{x|y}\">p{a|b}</style>",
       "<style title=\"{x|y}\">p{a|b}</style>",
       {},
       {K::InMarkup, K::InMarkup, K::InMarkup, K::InMarkup}},
      {"<script>s='{a|b}'</script><!-- \"{c|d}\" -->",
       "<script>s='{a|b}'</script><!-- \"{c|d}\" -->",
       {},
       {K::InMarkup, K::InMarkup, K::InMarkup, K::InMarkup}},
  };
  for (const Row& r : rows) {
    const SpintaxImport result = Import(r.text);
    EXPECT_EQ(result.templ, r.templ) << r.text;
    std::vector<Strings> variants;
    for (const SpintaxTag& t : result.tags) variants.push_back(t.variants);
    EXPECT_EQ(variants, r.variants) << r.text;
    EXPECT_EQ(Kinds(result), r.kinds) << r.text;
  }
}

TEST(SpintaxImport, VariantsTheFieldCannotHoldGoToAFile) {
  TempDir dir;
  std::string longChoice(300, 'x');
  // The first three groups can't be written in the field: "&" separates variants there, 300
  // characters are too long, and a leading backslash marks a file name. The fourth fits.
  const SpintaxImport result = Import("{AT&T|IBM} {" + longChoice + "|y} {\\a|b} {p|q}");
  ASSERT_EQ(result.tags.size(), 4u);
  // Besides returning the lines, this writes the variant files into the directory, so it must run
  // before the files are read below.
  const std::vector<std::string> lines = SpintaxTagLines(result, dir.Path(), "article");
  const std::string path = (dir / "article.spin1.txt").string();
  EXPECT_EQ(lines[0], "spin1|||1|||" + path);
  // One variant a line, the last one ended too. A line break inside a variant would read back as
  // two, which is why the import refuses such a choice.
  EXPECT_EQ(ReadAll(path), "AT&T\r\nIBM\r\n");
  EXPECT_EQ(ReadAll(dir / "article.spin2.txt"), longChoice + "\r\ny\r\n");
  EXPECT_EQ(ReadAll(dir / "article.spin3.txt"), "\\a\r\nb\r\n");
  EXPECT_EQ(lines[3], "spin4|||1|||p&q");
  // A tag that fits its field must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "article.spin4.txt"));
}
