#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"

namespace {

// Windows-1251 words from UTF-8 ones.
WordList Ws(std::initializer_list<const char*> utf8) {
  WordList out;
  for (const char* w : utf8) out.push_back(W(w));
  return out;
}

// "w0 w1 ... w{n-1}": n distinct words that no optional step changes.
std::string Numbered(int n, int from = 0) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += "w" + std::to_string(i) + " ";
  return s;
}

// ---- the steps -------------------------------------------------------------------------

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
    EXPECT_EQ(SplitWords(W(r.text)), expected) << r.text;
  }
}

TEST(DropStopWords, RemovesExactlyTheFourteen) {
  WordList words = Ws({"дом", "на", "холме", "и", "в", "лесу"});
  DropStopWords(words);
  EXPECT_EQ(words, Ws({"дом", "холме", "лесу"}));

  WordList all = StopWords();
  ASSERT_EQ(all.size(), 14u);
  all.push_back(W("над"));
  DropStopWords(all);
  EXPECT_TRUE(all.empty());

  // Only equal words go: capitals, longer words and stems of stop words stay.
  WordList near = Ws({"На", "наш", "дл", "о", "об", "обо"});
  DropStopWords(near);
  EXPECT_EQ(near, Ws({"На", "наш", "дл", "обо"}));
}

TEST(EmulateLemmatization, CutsByLength) {
  const std::pair<const char*, const char*> rows[] = {
      {"размножение", "размно"}, {"статей", "ста"}, {"для", "дл"},   {"в", "в"},
      {"по", "по"},              {"семерка", "семерк"}, {"дома", "дом"}, {"abcdefgh", "abcdef"},
  };
  for (const auto& [word, stem] : rows) {
    WordList w = Ws({word});
    EmulateLemmatization(w);
    EXPECT_EQ(w, Ws({stem})) << word;
  }
}

TEST(MakeShingles, TwoFormsByLength) {
  EXPECT_EQ(MakeShingles({}), WordList{""});
  EXPECT_EQ(MakeShingles({"a", "b", "c"}), WordList{"a\r\nb\r\nc\r\n"});

  WordList ten = SplitWords(Numbered(10));
  ASSERT_EQ(MakeShingles(ten).size(), 1u);
  EXPECT_EQ(MakeShingles(ten)[0], "w0\r\nw1\r\nw2\r\nw3\r\nw4\r\nw5\r\nw6\r\nw7\r\nw8\r\nw9\r\n");

  // N > 10 words give N - 10 shingles; the last word is in none.
  EXPECT_EQ(MakeShingles(SplitWords(Numbered(11))), WordList{Numbered(10)});
  EXPECT_EQ(MakeShingles(SplitWords(Numbered(12))), (WordList{Numbered(10), Numbered(10, 1)}));
}

TEST(CountMatches, CountsPositionsOfA) {
  // Each position of A counts once; repeats in A count each time; repeats in B do not matter.
  EXPECT_EQ(CountMatches({"x", "y", "x", "z"}, {"x", "x", "x"}), 2u);
  EXPECT_EQ(CountMatches({"x"}, {}), 0u);
  EXPECT_EQ(CountMatches({""}, {""}), 1u);
}

// ---- the whole comparison --------------------------------------------------------------

struct CompareRow {
  std::string name;
  std::string a, b;  // UTF-8
  bool stops, lemma;
  int expected;
};

class CompareTextsRows : public ::testing::TestWithParam<CompareRow> {};

TEST_P(CompareTextsRows, Percentage) {
  const CompareRow& r = GetParam();
  EXPECT_EQ(CompareTexts(W(r.a), W(r.b), r.stops, r.lemma), r.expected);
}

std::vector<CompareRow> CompareRows() {
  const std::string w11 = Numbered(11), w21 = Numbered(21), w107 = Numbered(107);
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
    EXPECT_EQ(set.MatchPercent(a), CompareTexts(a, first, true, true)) << a;
  }
  ShingleMatch m = set.Match(Numbered(25, 20));  // words 20..44: shingles 20..34, of which 20..29 in B
  EXPECT_EQ(m.shingles, 15u);
  EXPECT_EQ(m.matched, 10u);
  EXPECT_EQ(m.Percent(), 66);

  ShingleSet moved = std::move(set);
  EXPECT_EQ(moved.MatchPercent(first), 100);
}

TEST(ShingleSet, RepeatedShinglesAndTheUnusedLastWord) {
  // A alternates two words: its 30 shingles are two strings, each at 15 positions.
  std::string a;
  for (int i = 0; i < 40; ++i) a += i % 2 ? "y " : "x ";
  std::string xy5 = "x y x y x y x y x y ";
  const struct {
    std::string b;
    size_t matched;
  } rows[] = {
      {xy5 + "x", 15},               // one shingle, "x y ... y "
      {xy5 + xy5 + xy5, 30},         // both strings, many times over
      {"z " + xy5, 0},               // "x y ... y " would start at the last word, which is in no shingle
  };
  for (const auto& r : rows) {
    ShingleMatch m = ShingleSet(r.b, false, false).Match(a);
    EXPECT_EQ(m.shingles, 30u) << r.b;
    EXPECT_EQ(m.matched, r.matched) << r.b;
    EXPECT_EQ(m.matched, CountMatches(MakeShingles(SplitWords(a)), MakeShingles(SplitWords(r.b)))) << r.b;
  }
}

}  // namespace
