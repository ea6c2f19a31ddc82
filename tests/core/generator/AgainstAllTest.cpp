// SPDX-License-Identifier: MIT
// The check against every accepted text: its index counts what CompareTexts counts for each
// pair, and a run with it decides and reports every text as comparing each pair would; the
// report lists what became of each text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "baseline/LiteralCompare.h"
#include "baseline/PairwiseAgainstAll.h"
#include "core/generator/Generate.h"
#include "core/generator/RunReport.h"
#include "core/similarity/ShingleIndex.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/TempDir.h"

// Test names and failures say the counting way by its name.
inline const char* CountingName(ShingleIndex::Counting c) {
  return c == ShingleIndex::Counting::ByText ? "ByText" : c == ShingleIndex::Counting::Avx2 ? "Avx2" : "Avx512";
}
void PrintTo(ShingleIndex::Counting c, std::ostream* os) { *os << CountingName(c); }

namespace {

// Words from a small vocabulary, so that texts share shingles; some stop words, some words
// that lemmatizing makes equal, lengths around ShingleSize.
std::string RandomText(std::mt19937& rng) {
  static const char* words[] = {"кот", "кошка", "кошки", "и", "в", "дом", "дома", "для", "сад", "садовник"};
  const int count = std::uniform_int_distribution<int>(0, 30)(rng);
  std::string s;
  for (int i = 0; i < count; ++i) s += W(words[rng() % std::size(words)]) + (rng() % 5 ? " " : "\r\n");
  return s;
}

// Every way of counting a class kept as bits that the processor has.
class ShingleIndexCounting : public testing::TestWithParam<ShingleIndex::Counting> {
 protected:
  void SetUp() override {
    ShingleIndex::UseCounting(GetParam());
    if (ShingleIndex::CountingUsed() != GetParam()) GTEST_SKIP() << "the processor lacks these vector steps";
  }
  void TearDown() override { ShingleIndex::UseCounting(was_); }

 private:
  ShingleIndex::Counting was_ = ShingleIndex::CountingUsed();
};

INSTANTIATE_TEST_SUITE_P(Counting, ShingleIndexCounting,
                         testing::Values(ShingleIndex::Counting::ByText, ShingleIndex::Counting::Avx2,
                                         ShingleIndex::Counting::Avx512),
                         [](const testing::TestParamInfo<ShingleIndex::Counting>& i) {
                           return std::string(CountingName(i.param));
                         });

TEST_P(ShingleIndexCounting, CountsWhatComparingEachPairCounts) {
  std::mt19937 rng(2718);
  for (bool lemmatize : {false, true}) {
    SCOPED_TRACE(lemmatize);
    ShingleIndex index;
    std::vector<std::string> added;
    for (int t = 0; t < 120; ++t) {
      const std::string a = t % 7 == 3 && !added.empty() ? added[rng() % added.size()] : RandomText(rng);
      TextWords words;
      std::string scratch;
      ReadTextWords(a, true, lemmatize, words, scratch);
      index.Measure(words);
      ASSERT_EQ(index.Texts(), added.size());
      size_t highest = 0;
      for (size_t k = 0; k < added.size(); ++k) {
        const literal::Result r = literal::CompareTextsLiteral(a, added[k], true, lemmatize);
        ASSERT_EQ(index.With(k).matched, r.matched) << t << " against " << k;
        ASSERT_EQ(index.With(k).shingles, r.shingles);
        EXPECT_EQ(index.With(k).Percent(), CompareTexts(a, added[k], true, lemmatize));
        highest = std::max(highest, r.matched);
      }
      EXPECT_EQ(index.Highest().matched, highest);
      if (rng() % 3) {
        index.AddMeasured();
        added.push_back(a);
      }
    }
  }
}

// Texts of one template of `slots` slots with 2 to 5 variants each, half filled in turn and half
// at random, as a run fills them, a few with a slot dropped; `longer` lengthens some variants
// by that many words or twice that.
class TemplateTexts {
 public:
  TemplateTexts(int longer, unsigned seed, int slots = 14) : rng_(seed), variants_(slots) {
    for (int m = 0; m < slots; ++m)
      for (int v = 0, count = 2 + m % 4; v < count; ++v) {
        std::string phrase;
        for (int w = 0, words = 3 + (m * 7 + v) % 9 + longer * ((m + v) % 3); w < words; ++w)
          phrase += "v" + std::to_string(m) + "x" + std::to_string(v) + "y" + std::to_string(w) + " ";
        variants_[m].push_back(phrase);
      }
  }
  std::string Text(int t) {
    std::string a = "fixed words at the start of every text ";
    for (size_t m = 0; m < variants_.size(); ++m) {
      const size_t v = m % 2 ? rng_() % variants_[m].size() : static_cast<size_t>(t) % variants_[m].size();
      if (rng_() % 50) a += variants_[m][v];
      if (m % 3 == 0) a += "and some words between them ";
    }
    return a;
  }
  std::mt19937& Rng() { return rng_; }

 private:
  std::mt19937 rng_;
  std::vector<std::vector<std::string>> variants_;
};

// Many texts of one template, so that its variants' classes hold hundreds of texts each and
// are kept as sets of bits too, and the highest is found by following few texts: the counts
// and the highest are still what comparing the pairs gives. Short variants, and long ones whose
// counts pass 255 (counted in 8 bits from some point on, taken down and put back).
TEST_P(ShingleIndexCounting, CountsWhatComparingEachPairCountsOverManyTextsOfOneTemplate) {
  for (const int longer : {0, 24}) {
    SCOPED_TRACE(longer);
    TemplateTexts texts(longer, 31415);
    std::mt19937& rng = texts.Rng();
    const int count = longer ? 400 : 700;
    ShingleIndex index;
    std::vector<std::string> added;
    TextWords words;
    std::string scratch;
    for (int t = 0; t < count; ++t) {
      const std::string a = texts.Text(t);
      ReadTextWords(a, true, false, words, scratch);
      index.Measure(words);
      // The highest against every text for some, the match with a few texts for the others.
      const bool all = t % 23 == 0 || t + 1 == count;
      size_t highest = 0;
      for (size_t k = 0; k < added.size(); ++k) {
        if (!all && rng() % 64) continue;
        const literal::Result r = literal::CompareTextsLiteral(a, added[k], true, false);
        ASSERT_EQ(index.With(k).matched, r.matched) << t << " against " << k;
        highest = std::max(highest, r.matched);
      }
      if (all) {
        ASSERT_EQ(index.Highest().matched, highest) << t;
      }
      if (rng() % 8) {
        index.AddMeasured();
        added.push_back(a);
      }
    }
  }
}

// Thousands of such texts, past what comparing the pairs can check: the vector steps find the
// highest that counting text by text finds, as the blocks of texts left to follow thin out.
// With many slots, a pass over the counts takes as many classes as it can.
TEST_P(ShingleIndexCounting, FindsTheHighestThatCountingTextByTextFindsOverThousandsOfTexts) {
  if (GetParam() == ShingleIndex::Counting::ByText) GTEST_SKIP() << "the way the others are held to";
  for (const int slots : {14, 40}) {
    SCOPED_TRACE(slots);
    TemplateTexts texts(24, 27182, slots);
    ShingleIndex index, byText;
    TextWords words;
    std::string scratch;
    for (int t = 0; t < 6000; ++t) {
      ReadTextWords(texts.Text(t), true, false, words, scratch);
      index.Measure(words);
      ShingleIndex::UseCounting(ShingleIndex::Counting::ByText);
      byText.Measure(words);
      ShingleIndex::UseCounting(GetParam());
      ASSERT_EQ(index.Highest().matched, byText.Highest().matched) << t;
      if (texts.Rng()() % 8) {
        index.AddMeasured();
        byText.AddMeasured();
      }
    }
  }
}

// A variant that only the first 1,024 texts have (16 whole words of bits), counted in one pass
// with a heavier one that only the later texts have: the texts past the short bits still gain
// the heavier one's weight, and the highest is a later text's.
TEST_P(ShingleIndexCounting, CountsPastTheEndOfAClassThatOnlyTheFirstTextsHave) {
  const auto phrase = [](const std::string& tag, int words) {
    std::string p;
    for (int w = 0; w < words; ++w) p += tag + std::to_string(w) + " ";
    return p;
  };
  std::mt19937 rng(1618);
  const auto text = [&](bool early, bool late) {
    return "fixed words before the first slot " + phrase(early ? "a" : "b", 100) + "and then the second " +
           phrase(late ? "v" : "u", 120) + "and the third " + phrase("s" + std::to_string(rng() % 4) + "w", 60) +
           phrase("r" + std::to_string(rng() % 3) + "w", 60);
  };
  ShingleIndex index;
  std::vector<std::string> added;
  TextWords words;
  std::string scratch;
  for (int t = 0; t < 3000; ++t) {
    added.push_back(text(t < 1024, t >= 1024));
    ReadTextWords(added.back(), true, false, words, scratch);
    index.Measure(words);
    index.AddMeasured();
  }
  const std::string a = text(true, true);
  ReadTextWords(a, true, false, words, scratch);
  index.Measure(words);
  size_t highest = 0;
  for (const std::string& b : added) highest = std::max(highest, literal::CompareTextsLiteral(a, b, true, false).matched);
  EXPECT_EQ(index.Highest().matched, highest);
}

// Texts of generated templates, in run order, and what comparing every pair makes of them.
struct Expected {
  std::vector<TextOutcome> outcomes;
  int accepted = 0, minMatch = 0, maxMatch = 0;
};

Expected ComparePairs(const std::vector<std::string>& texts, int limit, bool lemmatize) {
  Expected e;
  std::vector<std::string> accepted;
  bool measured = false;
  for (size_t n = 0; n < texts.size(); ++n) {
    TextOutcome o{.number = static_cast<int32_t>(n)};
    int highest = 0;
    if (n > 0) {
      // Text 0 is compared with nothing; the first text stays empty when it was dropped.
      o.first = static_cast<int8_t>(CompareTexts(texts[n], limit >= 0 ? texts[0] : "", true, lemmatize));
      for (const std::string& b : accepted) highest = std::max(highest, CompareTexts(texts[n], b, true, lemmatize));
      o.highest = static_cast<int8_t>(highest);
    }
    o.written = highest <= limit;
    if (o.written) {
      accepted.push_back(texts[n]);
      if (n > 0) {
        e.minMatch = measured ? std::min(e.minMatch, highest) : highest;
        e.maxMatch = measured ? std::max(e.maxMatch, highest) : highest;
        measured = true;
      }
    }
    e.outcomes.push_back(o);
  }
  e.accepted = static_cast<int>(accepted.size());
  return e;
}

struct Outcomes : RunObserver {
  std::vector<TextOutcome> seen;
  std::vector<GenerationStats> stats;  // after each text measured
  std::optional<GenerationResult> finished;
  void TextDone(const TextOutcome& o, const GenerationStats& s, std::string_view) override {
    seen.push_back(o);
    if (o.first >= 0) stats.push_back(s);
  }
  void RunFinished(const GenerationResult& r) override { finished = r; }
};

// Generated templates with holes in headings, attributes, the title, at the edges of blocks and
// inside words; variants with markup, empty ones, and templates whose texts have fewer than
// ShingleSize words.
TEST(AgainstAll, RunsDecideAsComparingEveryPairDoes) {
  std::mt19937 rng(161803);
  auto below = [&](size_t k) { return std::uniform_int_distribution<size_t>(0, k - 1)(rng); };
  const char* pieces[] = {"<p>",           "</p>",        "<br>", "<h2>",    "</h2>",    "<b>",
                          "</b>",          " ",           "\r\n", "кот ",    "дом ",     "сад и дом ",
                          "кошка в доме ", "<a title=\"", "\">",  "<title>", "</title>", "<li>",
                          "садовник ",     "- ",          ", "};
  const char* variants[] = {"",    "кот",    "дом",   "два кота", "три дома тут",    "<i>сад</i>",
                            "x>y", "кто-то", "кошка", "сад",      "<b>дом</b> и сад"};
  int written = 0, dropped = 0;
  for (int t = 0; t < 36; ++t) {
    SCOPED_TRACE(t);
    TagStore tags;
    const int macros = 1 + static_cast<int>(below(5));
    for (int m = 0; m < macros; ++m) {
      std::string list;
      const size_t count = 2 + below(4);
      for (size_t v = 0; v < count; ++v) list += (v ? "&" : "") + std::string(variants[below(std::size(variants))]);
      tags.AddTag("m" + std::to_string(m), list, static_cast<int>(below(2)));
    }
    tags.AddTag("k",
                std::string("один&два&три&четыре&пять&шесть&семь&восемь&девять&десять&одиннадцать&двенадцать&"
                            "тринадцать&четырнадцать"),
                0);
    std::string templ = t % 6 == 0 ? "" : "$k ";                              // some runs have repeated texts
    const size_t count = (t % 4 == 1 ? 2 : 10) + below(t % 4 == 1 ? 5 : 40);  // some texts under 10 words
    for (size_t i = 0; i < count; ++i) {
      templ += pieces[below(std::size(pieces))];
      if (below(3) == 0) templ += "$m" + std::to_string(below(static_cast<size_t>(macros))) + (below(2) ? " " : "");
    }
    const int limit = t % 9 == 4 ? -1 : static_cast<int>(below(101));
    const bool lemmatize = below(2) == 0;

    // The run's texts: the check draws nothing, so they are the template filled in turn.
    const VariantLists lists = BuildVariantLists(tags, "");
    const CompiledTemplate compiled(templ, '$', tags);
    std::vector<std::string> texts(static_cast<size_t>(lists.textCount));
    Random fill(t + 1u);
    // Compared pair by pair in the form the check reads.
    for (int n = 0; n < lists.textCount; ++n) {
      compiled.Fill(lists, n, fill, texts[static_cast<size_t>(n)]);
      texts[static_cast<size_t>(n)] = cp1251::FromUtf8(texts[static_cast<size_t>(n)]);
    }
    const Expected want = ComparePairs(texts, limit, lemmatize);

    for (int path = 0; path < 3; ++path) {
      SCOPED_TRACE(path);
      auto check = path == 0   ? MakeAgainstAllCheck(lemmatize, limit, CheckPath::Fast)
                   : path == 1 ? MakeAgainstAllCheck(lemmatize, limit, CheckPath::Literal)
                               : MakePairwiseAgainstAllCheck(lemmatize, limit);
      TempDir dir;
      RunRequest request{.templ = templ,
                         .tags = tags,
                         .options = {.uniqueCheck = true, .uniqueLimit = limit, .againstAll = true},
                         .programDir = dir.Dir(),
                         .outputDir = dir / "articles/",
                         .rng = Random(t + 1u)};
      Outcomes seen;
      const GenerationStats stats = RunTexts(request, {.observer = &seen, .check = check.get()}).stats;
      ASSERT_EQ(seen.seen, want.outcomes);
      EXPECT_EQ(stats.acceptedCount, want.accepted);
      EXPECT_EQ(stats.minMatch, want.minMatch);
      EXPECT_EQ(stats.maxMatch, want.maxMatch);
      for (const TextOutcome& o : want.outcomes)
        EXPECT_EQ(std::filesystem::exists(dir / "articles" / (std::to_string(o.number) + ".txt")), o.written);
    }
    for (const TextOutcome& o : want.outcomes) (o.written ? written : dropped)++;
  }
  // Both decisions were put to the test.
  EXPECT_GT(written, 100);
  EXPECT_GT(dropped, 100);
}

// A run against every accepted text, ahead on the second thread, that keeps what it told.
void RunTellingOutcomes(const TagStore& tags, const std::string& templ, int limit, Outcomes& seen,
                        GenerationStats& stats) {
  TempDir dir;
  // The check the settings make.
  RunRequest request{.templ = templ,
                     .tags = tags,
                     .options = {.uniqueCheck = true, .uniqueLimit = limit, .againstAll = true},
                     .programDir = dir.Dir(),
                     .outputDir = dir / "articles/",
                     .rng = Random(1)};
  stats = RunTexts(request, {.observer = &seen}).stats;
}

// Texts all the same as the first: none is accepted after it, and the figures say they stand
// for nothing yet, rather than 0%, which would read as texts that share nothing.
TEST(AgainstAll, WithNoTextAcceptedAfterTheFirstThereAreNoFigures) {
  TagStore tags;
  tags.AddTag("other", "1&2&3&4&5", 0);
  const std::string templ =
      std::string("раз два три четыре пять шесть семь восемь девять $missing десять одиннадцать\r\n");
  Outcomes seen;
  GenerationStats stats;
  RunTellingOutcomes(tags, templ, 50, seen, stats);
  EXPECT_EQ(stats.acceptedCount, 1);
  ASSERT_EQ(seen.stats.size(), 4u);
  for (const GenerationStats& s : seen.stats) EXPECT_FALSE(s.measuredAccepted);
}

// Texts that share almost nothing: each adds all its shingles to the index.
std::string UnrelatedText(std::mt19937& rng, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) s += "w" + std::to_string(rng() % 100000) + " ";
  return s;
}

// The index never holds more than its budget, whatever it is given; the text that would take
// it past is refused with a message, and the index has every text before it.
TEST(ShingleIndex, KeepsToItsMemoryBudget) {
  struct Case {
    size_t budget;
    int words;
  };
  for (const Case c : {Case{1u << 20, 600}, Case{4u << 20, 600}, Case{1u << 20, 5}}) {
    SCOPED_TRACE(c.budget);
    std::mt19937 rng(c.budget + c.words);
    ShingleIndex index(c.budget);
    TextWords words;
    std::string scratch;
    size_t added = 0;
    try {
      for (;; ++added) {
        ReadTextWords(UnrelatedText(rng, c.words), true, false, words, scratch);
        index.Measure(words);
        index.AddMeasured();
        ASSERT_LE(index.Bytes(), c.budget) << added;
      }
    } catch (const TextError& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.budget >> 20) + " МБ"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("принято текстов: " + std::to_string(added)), std::string::npos) << e.what();
    }
    EXPECT_GT(added, 5u);
    EXPECT_EQ(index.Texts(), added);
  }
}

// A run whose index reaches its budget ends at the text that would take it past, naming it,
// with every text before it written.
TEST(AgainstAll, AnIndexAtItsBudgetEndsTheRunNamingTheText) {
  TempDir dir;
  std::mt19937 rng(5);
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += UnrelatedText(rng, 300) + "\r\n";
  { std::ofstream(dir / "v.txt", std::ios::binary) << lines; }
  TagStore tags;
  tags.AddTag("v", (dir / "v.txt").string(), 0);
  for (bool ahead : {true, false}) {
    SCOPED_TRACE(ahead);
    auto check = MakeAgainstAllCheck(false, 50, ahead ? CheckPath::Fast : CheckPath::Literal, 2u << 20);
    const std::filesystem::path out = dir / (ahead ? "ahead" : "in-step");
    RunRequest request{.templ = "$v\r\n",
                       .tags = tags,
                       .options = {.uniqueCheck = true, .uniqueLimit = 50, .againstAll = true},
                       .programDir = dir.Dir(),
                       .outputDir = out,
                       .rng = Random(1)};
    std::string message;
    try {
      RunTexts(request, {.check = check.get()});
    } catch (const TextError& e) {
      message = e.what();
    }
    ASSERT_EQ(message.rfind("Текст ", 0), 0u) << message;
    const int stoppedAt = std::stoi(message.substr(std::string("Текст ").size()));
    EXPECT_GT(stoppedAt, 10);
    EXPECT_LT(stoppedAt, 400);
    EXPECT_NE(message.find("2 МБ"), std::string::npos) << message;
    for (int n : {0, stoppedAt - 1}) EXPECT_TRUE(std::filesystem::exists(out / (std::to_string(n) + ".txt"))) << n;
    EXPECT_FALSE(std::filesystem::exists(out / (std::to_string(stoppedAt) + ".txt")));
  }
}

TEST(AgainstAll, TheFiguresAreOfTheAcceptedTexts) {
  TagStore tags;
  tags.AddTag("a", std::string("кот сад дом&кошка садовник дома"), 0);
  const std::string templ = std::string("раз два три четыре пять шесть семь восемь девять $a десять одиннадцать\r\n");
  Outcomes seen;
  GenerationStats stats;
  RunTellingOutcomes(tags, templ, 40, seen, stats);
  ASSERT_FALSE(seen.stats.empty());
  EXPECT_TRUE(seen.stats.back().measuredAccepted);
  EXPECT_EQ(seen.stats.back().minMatch, 0);
  EXPECT_EQ(seen.stats.back().maxMatch, 0);
  ASSERT_TRUE(seen.finished);
  EXPECT_EQ(seen.finished->textCount, 2);
  EXPECT_EQ(seen.finished->stats.acceptedCount, 2);
}

}  // namespace

namespace {

// The report's rows in each output mode: the file each text went to, the figures measured,
// empty where none was.
TEST(RunReport, RowsNameTheFileOfEachModeAndLeaveWhatWasNotMeasuredEmpty) {
  const std::vector<TextOutcome> outcomes = {{0, -1, -1, true}, {1, 12, 40, true}, {2, 0, 100, false}};
  struct Row {
    const char* what;
    GenerateOptions options;
    std::string rows;
  };
  const std::string head = "\xEF\xBB\xBFНомер текста;Файл;Совпадение с первым текстом, %;";
  const Row rows[] = {
      {"against all",
       {.uniqueCheck = true, .againstAll = true},
       head + "Наибольшее совпадение с принятым текстом, %;Результат\r\n0;0.txt;;;принят\r\n1;1.txt;12;40;принят\r\n"
              "2;;0;100;отброшен\r\n"},
      {"one file",
       {.uniqueCheck = true, .againstAll = true, .format = OutputFormat::Combined},
       head + "Наибольшее совпадение с принятым текстом, %;Результат\r\n0;articles.txt;;;принят\r\n"
              "1;articles.txt;12;40;принят\r\n2;;0;100;отброшен\r\n"},
      {"pages before the one file",
       {.uniqueCheck = true, .format = OutputFormatOf(true, true)},
       head + "Результат\r\n0;0.html;;принят\r\n1;1.html;12;принят\r\n2;;0;отброшен\r\n"},
      {"against all asked, no check",
       {.againstAll = true},
       head + "Результат\r\n0;0.txt;;принят\r\n1;1.txt;12;принят\r\n2;;0;отброшен\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(RunReportCsv(outcomes, r.options), r.rows);
  }
  EXPECT_EQ(RunReportCsv({}, rows[0].options), head + "Наибольшее совпадение с принятым текстом, %;Результат\r\n");
  TempDir dir;
  EXPECT_THROW(SaveRunReport(dir / "missing" / "r.csv", outcomes, rows[0].options), AppError);
}

}  // namespace
