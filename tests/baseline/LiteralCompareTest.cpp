// SPDX-License-Identifier: MIT
// The steps of the literal comparison, one by one: the reference the fast comparison is
// held to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseline/LiteralCompare.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"
#include "support/Words.h"

namespace {

struct SplitRow {
  const char* text;
  std::vector<const char*> words;
};

TEST(SplitWords, RunsOfWordCharacters) {
  const SplitRow rows[] = {
      {"", {}},
      {" ,;- ", {}},
      {"Дом стоит", {"Дом", "стоит"}},
      {"кто-то", {"кто", "то"}},
      {"it's snake_case x2", {"it", "s", "snake_case", "x2"}},
      {"конец", {"конец"}},
      {"Ёж и ёж", {"Ёж", "и", "ёж"}},
      // letters of the code page outside the Russian alphabet separate words
      {"аіб їж", {"а", "б", "ж"}},
      // a CR LF pair joins its neighbours; a lone CR or LF separates
      {"заголовок\r\nтекст", {"заголовоктекст"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"ab"}},
      {"a\r\n b", {"a", "b"}},
  };
  for (const SplitRow& r : rows) {
    WordList expected;
    for (const char* w : r.words) expected.push_back(W(w));
    EXPECT_EQ(literal::SplitWords(W(r.text)), expected) << r.text;
  }
}

TEST(DropStopWords, RemovesExactlyTheFourteen) {
  WordList words = Ws({"дом", "на", "холме", "и", "в", "лесу"});
  literal::DropStopWords(words);
  EXPECT_EQ(words, Ws({"дом", "холме", "лесу"}));

  WordList all = StopWords();
  ASSERT_EQ(all.size(), 14u);
  all.push_back(W("над"));
  literal::DropStopWords(all);
  EXPECT_TRUE(all.empty());

  // Only equal words go: capitals, longer words and stems of stop words stay.
  WordList near = Ws({"На", "наш", "дл", "о", "об", "обо"});
  literal::DropStopWords(near);
  EXPECT_EQ(near, Ws({"На", "наш", "дл", "обо"}));
}

TEST(EmulateLemmatization, CutsByLength) {
  const std::pair<const char*, const char*> rows[] = {
      {"размножение", "размно"}, {"статей", "ста"}, {"для", "дл"},          {"в", "в"}, {"по", "по"},
      {"семерка", "семерк"},     {"дома", "дом"},   {"abcdefgh", "abcdef"},
  };
  for (const auto& [word, stem] : rows) {
    WordList w = Ws({word});
    literal::EmulateLemmatization(w);
    EXPECT_EQ(w, Ws({stem})) << word;
  }
}

TEST(MakeShingles, TwoFormsByLength) {
  EXPECT_EQ(literal::MakeShingles({}), WordList{""});
  EXPECT_EQ(literal::MakeShingles({"a", "b", "c"}), WordList{"a\r\nb\r\nc\r\n"});

  WordList ten = literal::SplitWords(Numbered(10));
  ASSERT_EQ(literal::MakeShingles(ten).size(), 1u);
  EXPECT_EQ(literal::MakeShingles(ten)[0], "w0\r\nw1\r\nw2\r\nw3\r\nw4\r\nw5\r\nw6\r\nw7\r\nw8\r\nw9\r\n");

  // N > 10 words give N - 10 shingles; the last word is in none.
  EXPECT_EQ(literal::MakeShingles(literal::SplitWords(Numbered(11))), WordList{Numbered(10)});
  EXPECT_EQ(literal::MakeShingles(literal::SplitWords(Numbered(12))), (WordList{Numbered(10), Numbered(10, 1)}));
}

TEST(CountMatches, CountsPositionsOfA) {
  // Each position of A counts once; repeats in A count each time; repeats in B do not matter.
  EXPECT_EQ(literal::CountMatches({"x", "y", "x", "z"}, {"x", "x", "x"}), 2u);
  EXPECT_EQ(literal::CountMatches({"x"}, {}), 0u);
  EXPECT_EQ(literal::CountMatches({""}, {""}), 1u);
}

}  // namespace
