// SPDX-License-Identifier: MIT
// The fast comparison against the literal one on generated texts: same words, same shingle
// counts, and percentages that differ only where the literal formula truncates a whole
// number to the one below.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "baseline/LiteralCompare.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"
#include "support/Words.h"

namespace {

class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : rng_(seed) {}

  // A text of `n` tokens drawn from the first `vocabulary` words, mixed with separators and
  // markup that either keep words apart or join them.
  std::vector<std::string> Tokens(size_t n, size_t vocabulary) {
    std::vector<std::string> t;
    for (size_t i = 0; i < n; ++i) t.push_back(Word(vocabulary));
    return t;
  }

  std::string Join(const std::vector<std::string>& tokens) {
    std::string s = Pick(kOpenings);
    for (const std::string& t : tokens) s += t + Pick(kSeparators);
    return s;
  }

  // Another text sharing runs with the given one: words replaced, dropped, added, runs moved.
  std::vector<std::string> Mutated(std::vector<std::string> t, size_t vocabulary) {
    size_t edits = Below(t.size() / 4 + 2);
    for (size_t e = 0; e < edits; ++e) {
      size_t kind = Below(4), at = t.empty() ? 0 : Below(t.size());
      if (kind == 0 && !t.empty()) t[at] = Word(vocabulary);
      else if (kind == 1 && !t.empty()) t.erase(t.begin() + static_cast<long>(at));
      else if (kind == 2) t.insert(t.begin() + static_cast<long>(at), Word(vocabulary));
      else if (t.size() > 20) std::rotate(t.begin(), t.begin() + static_cast<long>(Below(t.size())), t.end());
    }
    return t;
  }

  size_t Below(size_t k) { return k == 0 ? 0 : std::uniform_int_distribution<size_t>(0, k - 1)(rng_); }

 private:
  std::string Word(size_t vocabulary) { return W(kWords[Below(std::min(vocabulary, std::size(kWords)))]); }
  template <size_t N>
  std::string Pick(const char* const (&from)[N]) {
    return W(from[Below(N)]);
  }

  // Stop words, words the stems make equal, case pairs, ё, Latin, digits, a stem that is a
  // stop word once cut ("подол").
  static constexpr const char* kWords[] = {
      "дом",  "на",     "в",         "и",     "Статья", "статья", "статей",  "размножение", "размножать",
      "ёж",   "Еж",     "подол",     "под",   "для",    "Для",    "text",    "Text",        "x2",
      "у",    "о",      "как",       "холме", "лесу",   "шингл",  "шинглы",  "сравнение",   "abc_d",
      "1234", "кто-то", "ЗАГОЛОВОК", "текст", "слово",  "слова",  "словарь", "a",           "б",
  };
  static constexpr const char* kSeparators[] = {
      " ",
      " ",
      " ",
      "  ",
      ", ",
      ". ",
      "\r\n",
      "\n",
      "\t",
      " - ",
      "<br>",
      "</p><p>",
      "<b>",
      "</b> ",
      "&nbsp;",
      " &amp; ",
      "<!-- комментарий -->",
      "<h2>",
      "</h2>",
      "<script>скрыто</script> ",
      "<i></i>",
      "<li>",
      "<td>",
      "<tr>",
  };
  static constexpr const char* kOpenings[] = {"", "<p>", "<html><head><title>заглавие</title></head><body>", "<pre>",
                                              "<table><tr><td>"};

  std::mt19937 rng_;
};

void ExpectAgree(const std::string& a, const std::string& b, bool stops, bool lemma) {
  SCOPED_TRACE("A: " + cp1251::ToUtf8(a) + "\nB: " + cp1251::ToUtf8(b) + "\nstops " + std::to_string(stops) +
               " lemma " + std::to_string(lemma));
  // the words: fast path, the step functions, the literal steps
  WordList fastWords = ComparedWords(a, stops, lemma);
  literal::Strings literalWords = literal::Words(a, stops, lemma);
  ASSERT_EQ(fastWords, literalWords);
  WordList stepWords = literal::SplitWords(cp1251::Lower(HtmlToText(a)));
  if (stops) literal::DropStopWords(stepWords);
  if (lemma) literal::EmulateLemmatization(stepWords);
  ASSERT_EQ(stepWords, literalWords);

  // the counts
  literal::Result lit = literal::CompareTextsLiteral(a, b, stops, lemma);
  ShingleMatch fast = ShingleSet(b, stops, lemma).Match(a);
  ASSERT_EQ(fast.shingles, lit.shingles);
  ASSERT_EQ(fast.matched, lit.matched);
  ASSERT_EQ(
      literal::CountMatches(literal::MakeShingles(fastWords), literal::MakeShingles(ComparedWords(b, stops, lemma))),
      lit.matched);

  // the percentages
  int p = CompareTexts(a, b, stops, lemma);
  ASSERT_EQ(p, static_cast<int>(lit.matched * 100 / lit.shingles));
  ASSERT_TRUE(lit.percent == p || lit.percent == p - 1) << lit.percent << " " << p;
}

TEST(LiteralAgreement, GeneratedTextsOfAllSizes) {
  TextMaker maker(20240601);
  for (int round = 0; round < 1500; ++round) {
    size_t vocabulary = round % 5 == 0 ? 3 : 40;  // small vocabularies repeat their shingles
    size_t n = maker.Below(round % 3 == 0 ? 14 : 70);
    auto ta = maker.Tokens(n, vocabulary);
    auto tb = maker.Below(4) == 0 ? maker.Tokens(maker.Below(70), vocabulary) : maker.Mutated(ta, vocabulary);
    ExpectAgree(maker.Join(ta), maker.Join(tb), round % 2 == 1, round % 4 < 2);
    if (HasFatalFailure()) return;
  }
}

TEST(LiteralAgreement, LongTexts) {
  TextMaker maker(7);
  for (int round = 0; round < 4; ++round) {
    auto ta = maker.Tokens(1500, round < 2 ? 40 : 4);
    auto tb = maker.Mutated(ta, 40);
    ExpectAgree(maker.Join(ta), maker.Join(tb), round % 2 == 0, true);
    if (HasFatalFailure()) return;
  }
}

TEST(LiteralAgreement, OnlyTheRoundingDiffers) {
  // 97 shingles all matching: the literal formula gives 99, the program 100.
  std::string text;
  for (int i = 0; i < 107; ++i) text += "w" + std::to_string(i) + " ";
  literal::Result lit = literal::CompareTextsLiteral(text, text, false, false);
  EXPECT_EQ(lit.shingles, 97u);
  EXPECT_EQ(lit.matched, 97u);
  EXPECT_EQ(lit.percent, 99);
  EXPECT_EQ(CompareTexts(text, text, false, false), 100);
}

}  // namespace
