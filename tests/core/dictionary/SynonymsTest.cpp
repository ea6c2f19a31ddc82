// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "baseline/LiteralSynonyms.h"
#include "core/dictionary/Synonyms.h"
#include "core/text/CodePage.h"

namespace {

// Entries at positions 0-7: fillers up to 4, хлеб at 5 linked to батон and булка.
TudDictionary Bread() {
  TudDictionary d;
  for (const char* t : {"один", "два", "три", "белый хлеб", "четыре", "хлеб", "батон", "булка"})
    d.Add(TudWord(W(t)), true);
  d.GetWord(5).AddSynonym(6);
  d.GetWord(5).AddSynonym(7);
  return d;
}

}  // namespace

TEST(FindSynonyms, MarksTheTextAndAppendsARandomOrderTag) {
  TudDictionary d = Bread();
  TagStore tags;
  tags.AddTag("h1", "a&b", 0);
  std::string text = std::string("Свежий хлеб и Хлеб.\r\n");
  EXPECT_EQ(FindSynonyms(text, tags, d, '$'), 1);
  EXPECT_EQ(text, std::string("Свежий $хлеб_5 и $Хлеб_5.\r\n"));
  ASSERT_EQ(tags.Count(), 2u);
  EXPECT_EQ(tags.Line(1), std::string("хлеб_5|||1|||хлеб&батон&булка"));

  // A second run marks nothing new and adds no tag.
  EXPECT_EQ(FindSynonyms(text, tags, d, '$'), 0);
  EXPECT_EQ(text, std::string("Свежий $хлеб_5 и $Хлеб_5.\r\n"));
  EXPECT_EQ(tags.Count(), 2u);
}

TEST(FindSynonyms, AnExistingTagOfTheNameIsLeftAsItIs) {
  TudDictionary d = Bread();
  TagStore tags;
  tags.AddTag(std::string("ХЛЕБ_5"), "old", 0);
  std::string text = std::string("Свежий хлеб и Хлеб.\r\n");
  EXPECT_EQ(FindSynonyms(text, tags, d, '$'), 0);
  EXPECT_EQ(text, std::string("Свежий $хлеб_5 и $Хлеб_5.\r\n"));
  ASSERT_EQ(tags.Count(), 1u);
  EXPECT_EQ(tags.Line(0), std::string("хлеб_5|||0|||old"));
}

TEST(FindSynonyms, EarlierEntriesTakeOccurrencesFromLaterOnes) {
  // хлеб in front of белый хлеб: the word is taken first and the expression no longer occurs.
  TudDictionary e;
  e.Add(TudWord(W("хлеб")), true);
  e.Add(TudWord(W("белый хлеб")), true);
  e.Add(TudWord(W("батон")), true);
  e.GetWord(0).AddSynonym(2);
  e.GetWord(1).AddSynonym(2);
  TagStore tags;
  std::string text = std::string("белый хлеб\r\n");
  FindSynonyms(text, tags, e, '$');
  EXPECT_EQ(text, std::string("белый $хлеб_0\r\n"));
  EXPECT_EQ(tags.Count(), 1u);

  // The expression in front: it is marked whole, the space written as "_" in the marker and
  // the name, and kept in the variants.
  TudDictionary d = Bread();
  d.GetWord(3).AddSynonym(6);
  tags.Clear();
  text = std::string("белый хлеб\r\n");
  FindSynonyms(text, tags, d, '$');
  EXPECT_EQ(text, std::string("$белый_хлеб_3\r\n"));
  ASSERT_EQ(tags.Count(), 1u);
  EXPECT_EQ(tags.Line(0), std::string("белый_хлеб_3|||1|||белый хлеб&батон"));
}

TEST(FindSynonyms, AnEntryCanMatchAMarkerThatAnEarlierEntryWrote) {
  TudDictionary d;
  for (const char* t : {"хлеб", "$хлеб_0", "батон", "хлеб_0 b"}) d.Add(TudWord(W(t)), true);
  for (int32_t p : {0, 1, 3}) d.GetWord(p).AddSynonym(2);
  TagStore tags, literalTags;
  std::string text = std::string("a хлеб b\r\n"), literal = W("a хлеб b\r\n");
  FindSynonyms(text, tags, d, '$');
  LiteralFindSynonyms(literal, literalTags, d, '$');
  EXPECT_EQ(text, std::string("a $_хлеб_0_1 b\r\n"));
  EXPECT_EQ(literal, W(text));
  ASSERT_EQ(tags.Count(), literalTags.Count());
  for (size_t i = 0; i < tags.Count(); ++i) EXPECT_EQ(tags.Line(i), cp1251::ToUtf8(literalTags.Line(i)));
  EXPECT_EQ(tags.Count(), 2u);
}

TEST(FindSynonyms, EntriesWithoutLinksAndEmptyInputsChangeNothing) {
  TudDictionary d = Bread();
  TagStore tags;
  std::string text = std::string("один два три\r\n");
  EXPECT_EQ(FindSynonyms(text, tags, d, '$'), 0);
  EXPECT_EQ(text, std::string("один два три\r\n"));
  EXPECT_EQ(tags.Count(), 0u);
  std::string empty;
  EXPECT_EQ(FindSynonyms(empty, tags, d, '$'), 0);
  TudDictionary none;
  text = std::string("хлеб\r\n");
  EXPECT_EQ(FindSynonyms(text, tags, none, '$'), 0);
  EXPECT_EQ(text, std::string("хлеб\r\n"));
}

TEST(FindSynonyms, ALongVariantsStringIsStoredWhole) {
  TudDictionary d;
  d.Add(TudWord("w"), true);
  for (int i = 0; i < 30; ++i) {
    d.Add(TudWord(std::string(20, static_cast<char>('a' + i % 26))), true);
    d.GetWord(0).AddSynonym(d.GetWord(i + 1).Id());
  }
  TagStore tags;
  std::string text = "w\r\n";
  FindSynonyms(text, tags, d, '$');
  ASSERT_EQ(tags.Count(), 1u);
  EXPECT_EQ(tags.Line(0).size(), std::string("w_0|||1|||w").size() + 30 * 21);
  TagEntry entry;
  tags.ParseTag(0, entry);
  EXPECT_EQ(entry.Variants.size(), 255u);
}

// The fast command against the entry-by-entry literal one, on generated dictionaries and
// texts full of the awkward cases: words glued to separators, expressions, entries made of
// or ending in non-word characters, texts already holding markers, entries equal but for
// letter case, dangling links, tags already present, and delimiters that are word characters.
namespace {

struct Generator {
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }

  // Windows-1251, as the dictionary holds its entries; the command gets the text in UTF-8.
  const std::vector<std::string> words = {
      W("хлеб"), W("Хлеб"), W("ХЛЕБ"), W("белый"),  W("батон"),  W("ёж"),      W("Ёж"), W("а"), W("и"), "abc", "ABC",
      "x1",      "5",       "_5",      W("хлеб_0"), W("хлеб_1"), W("лопат'а"), W("ха"), "q",    "qq",   W("ж")};
  const std::vector<std::string> separators = {
      " ", "  ", ",", ".", "-", "'", "\r\n", "$", "%", "*", "+", "_", "!", "\t", "$" + W("хлеб") + "_1", " & "};

  std::string Text(size_t tokens) {
    std::string t;
    for (size_t i = 0; i < tokens; ++i) t += Below(3) ? Pick(words) : Pick(separators);
    return t;
  }

  std::string EntryText() {
    switch (Below(9)) {
      case 0: return Pick(words) + Pick(separators) + Pick(words);
      case 1: return Pick(words) + " " + Pick(words) + " " + Pick(words);
      case 2: return Pick(separators) + Pick(words);
      case 3: return Pick(words) + Pick(separators);
      case 4: return Below(4) ? Pick(separators) : "";
      default: return Pick(words);
    }
  }

  TudDictionary Dictionary(size_t n) {
    TudDictionary d;
    for (size_t i = 0; i < n; ++i) d.Add(TudWord(EntryText()), true);
    for (int32_t p = 0; p < d.Count(); ++p) {
      size_t links = Below(4);
      for (size_t k = 0; k < links; ++k) d.GetWord(p).AddSynonym(static_cast<int32_t>(Below(n + 3)));
    }
    if (n > 2 && Below(2)) d.Delete(static_cast<int32_t>(Below(n)));
    return d;
  }

  TagStore Tags(const TudDictionary& d) {
    TagStore tags;
    std::vector<std::string> lines;
    for (int32_t p = 0; p < d.Count(); ++p) {
      if (Below(6)) continue;
      std::string name = std::string(d.GetWord(p).Text()) + "_" + std::to_string(p);
      // Some as AddTag writes them, some with capitals as a tag file may hold them.
      lines.push_back((Below(2) ? cp1251::Lower(name) : cp1251::Upper(name)) + "|||0|||old");
    }
    tags.SetLines(lines);
    return tags;
  }

  char Delimiter() {
    static const std::string kChoices = std::string("$$$*+%q") + W("ж");
    return kChoices[Below(kChoices.size())];
  }
};

void ExpectSameAsLiteral(Generator& g, size_t entries, size_t tokens) {
  TudDictionary d = g.Dictionary(entries);
  TagStore fastTags = g.Tags(d);
  TagStore literalTags = fastTags;
  std::string literal = g.Text(tokens);
  std::string text = cp1251::ToUtf8(literal);
  std::vector<std::string> lines;
  for (const std::string& line : fastTags.Lines()) lines.push_back(cp1251::ToUtf8(line));
  fastTags.SetLines(lines);
  const char delimiter = g.Delimiter();
  FindSynonyms(text, fastTags, d, delimiter);
  text = cp1251::FromUtf8(text);
  lines.clear();
  for (const std::string& line : fastTags.Lines()) lines.push_back(cp1251::FromUtf8(line));
  fastTags.SetLines(lines);
  // The command leaves out entries whose tag line would not read back (a line break in a
  // text); the literal form leaves out entries without links.
  TudDictionary forLiteral = d;
  for (int32_t p = 0; p < d.Count(); ++p)
    if (!TagStore::VariantsFitLine(d.Variants(d.GetWord(p)))) forLiteral.GetWord(p).SetSynonyms({});
  LiteralFindSynonyms(literal, literalTags, forLiteral, delimiter);
  ASSERT_EQ(text, literal) << "delimiter " << delimiter;
  ASSERT_EQ(fastTags.Lines(), literalTags.Lines());
}

}  // namespace

TEST(FindSynonyms, GivesTheLiteralResultOnSmallGeneratedInputs) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    Generator g(seed);
    SCOPED_TRACE(seed);
    ExpectSameAsLiteral(g, 1 + g.Below(12), g.Below(40));
    if (HasFatalFailure()) return;
  }
}

TEST(FindSynonyms, GivesTheLiteralResultOnLargerGeneratedInputs) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Generator g(seed * 7919);
    SCOPED_TRACE(seed);
    ExpectSameAsLiteral(g, 200, 3000);
    if (HasFatalFailure()) return;
  }
}

// A Unicode text is marked as the dictionary reads it, every character Windows-1251 lacks as
// the "?" it once became, and comes back with those characters in their places.
TEST(FindSynonyms, AUnicodeTextIsMarkedAsItsWindows1251FormAndKeepsEveryCharacter) {
  const std::string texts[] = {
      "Свежий хлеб → и хлеб😀, хлеб\u0301 и «хлеб» ½ хлеб?\r\n",
      "хлеб→хлеб é хлеб ??? 中文 хлеб",
      "белый хлеб — белый → хлеб\r\n",
  };
  for (const std::string& original : texts) {
    SCOPED_TRACE(original);
    TudDictionary d = Bread();
    TagStore tags, questionTags;
    std::string text = original;
    FindSynonyms(text, tags, d, '$');
    // The same marks as the text with "?" for every such character.
    std::string question = cp1251::ToUtf8(W(original));
    FindSynonyms(question, questionTags, d, '$');
    EXPECT_EQ(W(text), W(question));
    EXPECT_EQ(tags.Lines(), questionTags.Lines());
    EXPECT_NE(text, question);
    // Every character outside the markers is the original's own.
    std::string unmarked = text;
    for (size_t at; (at = unmarked.find('$')) != std::string::npos;) {
      unmarked.erase(at, 1);
      const size_t suffix = unmarked.find("_5", at);
      ASSERT_NE(suffix, std::string::npos);
      unmarked.erase(suffix, 2);
    }
    EXPECT_EQ(unmarked, original);
  }
}

// An entry holding "?" matches a character Windows-1251 lacks, as it matched the "?" that
// character became; the marker takes it, and every other such character stays in its place.
TEST(FindSynonyms, AMarkerThatTakesAStandInLeavesTheOtherCharactersInTheirPlaces) {
  struct Row {
    std::string text, marked;
  } rows[] = {
      {"что→ и ✓ да", "$что__0 и ✓ да"},
      {"½ что→ и ✓ ?", "½ $что__0 и ✓ ?"},
      {"что? что😀 ✓", "$что__0 $что__0 ✓"},
      {"→ ✓ ½", "→ ✓ ½"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    TudDictionary d;
    d.Add(TudWord(W("что?")), true);
    d.Add(TudWord(W("зачем?")), true);
    d.GetWord(0).AddSynonym(1);
    TagStore tags;
    std::string text = r.text;
    FindSynonyms(text, tags, d, '$');
    EXPECT_EQ(text, r.marked);
  }
}
