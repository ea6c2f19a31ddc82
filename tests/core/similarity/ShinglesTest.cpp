// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseline/LiteralCompare.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"
#include "support/Words.h"

namespace {

// ---- the whole comparison --------------------------------------------------------------

struct CompareRow {
  // Becomes the last part of the test's name, so gtest needs it unique in the table and made of
  // letters, digits and underscores.
  std::string name;
  // Order matters: the result is the share of a's shingles that also occur in b. Eleven words
  // inside twenty-one give 100; swapped, one match among 11 shingles gives 9.
  std::string a, b;  // UTF-8
  bool stops, lemma;
  int expected;
};

class CompareTextsRows : public ::testing::TestWithParam<CompareRow> {};

TEST_P(CompareTextsRows, Percentage) {
  const CompareRow& r = GetParam();
  EXPECT_EQ(CompareTexts(W(r.a), W(r.b), r.stops, r.lemma), r.expected);
}

// A shingle is ten words long and the last word of a text is in none, so n words give n - 10
// shingles: 21 words give 11, ten or fewer give none. Where a text is too short for a shingle, the
// rows expect 100 for equal word lists and 0 otherwise, however many words are shared.
std::vector<CompareRow> CompareRows() {
  const std::string w11 = Numbered(11), w21 = Numbered(21), w107 = Numbered(107);
  // Word 15 of words 0..29 is replaced. Of the 20 shingles, the ten starting at 6..15 contain it
  // and are lost; those at 0..5 and 16..19 still match, hence 50.
  std::string w30 = Numbered(30), w30changed = Numbered(15) + "другое " + Numbered(14, 16);
  return {
      {"TwoEmptyTexts", "", "", false, true, 100},
      {"WhiteSpaceOnly", " ", "\r\n", false, true, 100},
      {"ShortAgainstLong", Numbered(5), w21, false, false, 0},
      {"LongAgainstShort", w21, Numbered(5), false, false, 0},
      {"TenAgainstEleven", Numbered(10), w11, false, false, 0},
      {"ShortIdentical", "один два три", "Один, два; три!", false, true, 100},
      {"ShortSharingIsNothing", "один два три", "один два три четыре", false, false, 0},
      {"ElevenIdentical", w11, w11, false, false, 100},
      // 97 shingles all matching: exactly 100
      {"HundredSevenIdentical", w107, w107, false, false, 100},
      {"HundredSevenIdenticalWithSteps", w107, w107, true, true, 100},
      {"ContainedInLonger", w11, w21, false, false, 100},
      {"LongerAgainstContained", w21, w11, false, false, 9},
      {"OneWordChanged", w30, w30changed, false, false, 50},
      {"CaseIgnored", "Статья ЁЖ", "статья ёж", false, false, 100},
      {"YoIsNotYe", "ёж", "еж", false, false, 0},
      {"MarkupIgnored", "<p>один <b>два</b></p>", "один два", false, true, 100},
      {"HeadingAndParagraphJoin", "<h1>Заголовок</h1><p>Текст</p>", "заголовоктекст", false, false, 100},
      {"HeadingAndParagraphNotTwoWords", "<h1>Заголовок</h1><p>Текст</p>", "заголовок текст", false, false, 0},
      {"PlainLinesStayApart", "Заголовок\r\nТекст", "заголовок текст", false, false, 100},
      {"StopWordsKeptByDefault", "Дом на холме и в лесу", "дом холме лесу", false, true, 0},
      {"StopWordsDropped", "Дом на холме и в лесу", "дом холме лесу", true, true, 100},
      {"StemsCompared", "размножение статей", "размножать стадо", false, true, 100},
      {"WholeWordsCompared", "размножение статей", "размножать стадо", false, false, 0},
      {"StemOfStopWordStays", "подол", "", true, true, 0},
  };
}

INSTANTIATE_TEST_SUITE_P(Shingles, CompareTextsRows, ::testing::ValuesIn(CompareRows()),
                         [](const auto& info) { return info.param.name; });

TEST(ComparedWords, StepsOneToFive) {
  EXPECT_EQ(ComparedWords(W("Дом на холме и в лесу"), true, false), Ws({"дом", "холме", "лесу"}));
  // Stop words that are kept are cut like other words: "для" becomes "дл", while the single letter
  // "в" has nothing to lose.
  EXPECT_EQ(ComparedWords(W("Размножение статей для в"), false, true), Ws({"размно", "ста", "дл", "в"}));
  // cut to a stop word after the stop words were dropped: it stays
  EXPECT_EQ(ComparedWords(W("подол"), true, true), Ws({"под"}));
  // every line break of the HTML step joins two words
  EXPECT_EQ(ComparedWords(W("<h1>Заголовок</h1>\r\n<p>Текст</p> кто-то"), false, false),
            Ws({"заголовоктексткто", "то"}));
}

TEST(ShingleSet, OneSetAnswersForManyTexts) {
  const std::string first = W("<p>") + Numbered(40) + W("</p>");
  ShingleSet set(first, true, true);
  const std::string texts[] = {first, Numbered(20, 10), Numbered(40, 20), Numbered(5), "", first + first};
  for (const std::string& a : texts) {
    // The set was built from the second text, so it must agree with a fresh comparison that has
    // the same text in second place. Reusing it must not let one answer affect the next.
    EXPECT_EQ(set.MatchPercent(a), CompareTexts(a, first, true, true)) << a;
  }
  ShingleMatch m = set.Match(Numbered(25, 20));  // words 20..44: shingles 20..34, of which 20..29 in B
  EXPECT_EQ(m.shingles, 15u);
  EXPECT_EQ(m.matched, 10u);
  // 10 of 15 is 66.67 percent; the fraction is dropped, not rounded.
  EXPECT_EQ(m.Percent(), 66);

  // The answer must not depend on the object moved from, which is not used again.
  ShingleSet moved = std::move(set);
  EXPECT_EQ(moved.MatchPercent(first), 100);
}

TEST(ShingleSet, RepeatedShinglesAndTheUnusedLastWord) {
  // A alternates two words: its 30 shingles are two strings, each at 15 positions.
  std::string a;
  // Even positions hold x and odd ones y, so a shingle's text depends only on whether its start is
  // even or odd.
  for (int i = 0; i < 40; ++i) a += i % 2 ? "y " : "x ";
  std::string xy5 = "x y x y x y x y x y ";
  const struct {
    std::string b;
    // Counts positions in A, not distinct strings: a single shingle of B can match 15 times.
    size_t matched;
  } rows[] = {
      {xy5 + "x", 15},        // one shingle, "x y ... y "
      {xy5 + xy5 + xy5, 30},  // both strings, many times over
      {"z " + xy5, 0},        // "x y ... y " would start at the last word, which is in no shingle
  };
  for (const auto& r : rows) {
    ShingleMatch m = ShingleSet(r.b, false, false).Match(a);
    EXPECT_EQ(m.shingles, 30u) << r.b;
    EXPECT_EQ(m.matched, r.matched) << r.b;
    // A second, separate computation of the same count, so the expected numbers don't rest on the
    // table alone.
    EXPECT_EQ(m.matched, literal::CountMatches(literal::MakeShingles(literal::SplitWords(a)),
                                               literal::MakeShingles(literal::SplitWords(r.b))))
        << r.b;
  }
}

}  // namespace
