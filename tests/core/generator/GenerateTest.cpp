// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "baseline/LiteralGenerate.h"
#include "core/generator/Generate.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/TextFile.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {

const std::string kData = std::string(SCX_TEST_DATA) + "/";

// Every report of a run, as the progress page would show it.
struct Recorder : GenerationObserver {
  Strings sNum, sUnik, sNumTexts, sText1;
  std::vector<std::pair<int, int>> progress;
  int noteCleared = 0;
  std::optional<std::string> sample;
  std::function<void(int)> onText;

  void SummaryChanged(const std::string& c) override { sNumTexts.push_back(c); }
  void TextCountKnown(int count) override { sNum.push_back(std::to_string(count)); }
  void TextStarted(int n, int count) override {
    sNum.push_back(captions::Count(n + 1, count));
    progress.emplace_back(n + 1, count);
    if (onText) onText(n);
  }
  void NoteCleared() override { ++noteCleared; }
  void UniquenessChanged(const std::string& c) override { sUnik.push_back(c); }
  void FirstText(std::string_view t) override { sample = std::string(t); }
  void StateChanged(const std::string& c) override { sText1.push_back(c); }
};

// A uniqueness check that answers from a script.
struct ScriptedCheck : UniquenessCheck {
  explicit ScriptedCheck(std::vector<int> answers) : answers(std::move(answers)) {}
  std::vector<int> answers;
  std::string first = "(never set)";
  Strings compared;
  void SetFirst(std::string_view f) override { first = f; }
  int Compare(std::string_view text) override {
    compared.emplace_back(text);
    return answers.at(compared.size() - 1);
  }
};

class GenerateTest : public ::testing::Test {
 protected:
  GenerateTest() { cfg.Delimiter = '$'; }

  GenerationResult Run(std::string_view templ, UniquenessCheck* check = nullptr,
                       const std::atomic<bool>* stop = nullptr) {
    GenerationJob job{.tags = tags,
                      .options = cfg,
                      .programDir = dir.Dir(),
                      .outputDir = dir / "articles/",
                      .rng = rng,
                      .uniqueness = check,
                      .observer = &rec,
                      .stop = stop};
    return GenerateTexts(templ, job, stats);
  }
  // A file the run wrote, read back as the program reads a text file.
  std::string Out(const std::string& name) const { return DecodeText(ReadAll(dir / "articles" / name)).text; }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "articles", ec))
      names.insert(e.path().filename().string());
    return names;
  }

  TempDir dir;
  TagStore tags;
  GenerateOptions cfg;
  Random rng{42};
  Recorder rec;
  GenerationStats stats;
};

}  // namespace

TEST_F(GenerateTest, EveryTextIsWrittenUnderItsIndex) {
  struct Row {
    const char* what;
    std::string templ;
    Strings tagLines;
    char delimiter;
    Strings texts;
  };
  const std::string emptyFile = kData + "variants_empty.txt";
  const Row rows[] = {
      {"sequential tags wrap around", "<h1>$h1</h1>", {"h1|||0|||a&b&c", "pad|||0|||1&2&3&4&5"}, '$',
       {"<h1>a</h1>", "<h1>b</h1>", "<h1>c</h1>", "<h1>a</h1>", "<h1>b</h1>"}},
      {"capital first letter capitalises", "$H1 $h1", {std::string("h1|||0|||статей&текстов")}, '$',
       {std::string("Статей статей"), std::string("Текстов текстов")}},
      {"digit first capitalises", "$1", {std::string("1|||0|||сделана&создана")}, '$', {std::string("Сделана"), std::string("Создана")}},
      {"one character stays", "$A", {"a|||0|||x"}, '$', {"x"}},
      {"unknown macro stays", "$zz and $h1.", {"h1|||0|||a"}, '$', {"$zz and a."}},
      {"other delimiter", "*h1 $h1", {"h1|||0|||a"}, '*', {"a $h1"}},
      {"macro at the very end", "x $h1", {"h1|||0|||a"}, '$', {"x a"}},
      {"tab runs on in a name", "$h1\tz", {"h1|||0|||a"}, '$', {"$h1\tz"}},
      {"same sequential macro twice", "$a-$a", {"a|||0|||1&2"}, '$', {"1-1", "2-2"}},
      {"first of two equal names wins", "$A", {"a|||0|||first", "a|||0|||second&third"}, '$',
       {"First", "First"}},
      {"capital name in the store is never found", "$h1 $H1", {"H1|||0|||x"}, '$', {"$h1 $H1"}},
      // Each macro is replaced where it stands.
      {"prefix of an unknown macro", "$ab $a", {"a|||0|||V"}, '$', {"$ab V"}},
      {"variants are not scanned again", "$a $b", {"a|||0|||$b", "b|||0|||X"}, '$', {"$b X"}},
      {"empty name is never a macro", "$ x $", {"a|||0|||1", "|||0|||EMPTY"}, '$', {"$ x $"}},
      {"empty variant list gives nothing", "($e)", {"e|||1|||" + emptyFile, "p|||0|||1&2"}, '$', {"()", "()"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir fresh;
    tags.SetLines(r.tagLines);
    cfg.Delimiter = r.delimiter;
    GenerationJob job{.tags = tags, .options = cfg, .programDir = fresh.Dir(), .outputDir = fresh / "articles/",
                      .rng = rng};
    GenerationResult result = GenerateTexts(r.templ, job, stats);
    EXPECT_EQ(result.textCount, static_cast<int>(r.texts.size()));
    EXPECT_EQ(stats.AcceptedCount, static_cast<int>(r.texts.size()));
    for (size_t n = 0; n < r.texts.size(); ++n)
      EXPECT_EQ(ReadAll(fresh / "articles" / (std::to_string(n) + ".txt")), ToCp1251(r.texts[n]) + "\r\n") << n;
    EXPECT_FALSE(std::filesystem::exists(fresh / "articles" / (std::to_string(r.texts.size()) + ".txt")));
  }
}

TEST_F(GenerateTest, RandomMacroDrawsAtEveryOccurrence) {
  tags.AddTag("r", "a&b&c&d&e&f", 1);
  tags.AddTag("pad", std::string(39, '&'), 0);  // 40 texts
  Run("$r $r");
  int differing = 0;
  for (int n = 0; n < 40; ++n) {
    std::string t = Out(std::to_string(n) + ".txt");
    ASSERT_EQ(t.size(), 5u);
    differing += t[0] != t[2];
  }
  EXPECT_GT(differing, 0);
}

TEST_F(GenerateTest, CaptionsFollowEveryText) {
  tags.AddTag("a", "1&2&3", 0);
  Run("$a\r\n");
  EXPECT_EQ(rec.sNum, (Strings{"3", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(rec.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(rec.noteCleared, 3);
  EXPECT_EQ(rec.sUnik, Strings(3, captions::NoComparison()));
  EXPECT_EQ(rec.sNumTexts, Strings{""});  // emptied at the start, no summary without the check
  EXPECT_EQ(rec.sText1, Strings{std::string("Размножение статей завершено.")});
  EXPECT_EQ(rec.sample, std::optional<std::string>("1\r\n"));
}

TEST_F(GenerateTest, EmptyStoreWritesNothing) {
  cfg.UniqueCheck = 1;
  cfg.UniqueLimit = 50;
  ScriptedCheck check({});
  GenerationResult result = Run("text $a\r\n", &check);
  EXPECT_EQ(result.textCount, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
  EXPECT_EQ(rec.sNum, Strings{"0"});
  EXPECT_EQ(rec.sText1, Strings{std::string("Размножение статей завершено.")});
  EXPECT_EQ(rec.sNumTexts.back(), std::string("Сгенерировано вариантов - 0, прошло проверку на уникальность (не более 50% "
                                    "совпадений с первым вариантом) - 0"));
}

TEST_F(GenerateTest, UniquenessStatisticsAfterEachText) {
  cfg.UniqueCheck = 1;
  cfg.UniqueLimit = 50;
  tags.AddTag("a", "t0&t1&t2&t3", 0);
  ScriptedCheck check({30, 10, 40});
  Run("$a\r\n", &check);
  EXPECT_EQ(rec.sUnik, (Strings{captions::UniqueStats(30, 30), captions::UniqueStats(10, 30),
                                captions::UniqueStats(10, 40)}));
  EXPECT_EQ(rec.sUnik.back(), std::string("Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - "
                                "10%, максимум совпадений - 40%"));
  EXPECT_EQ(rec.noteCleared, 0);
  EXPECT_EQ(check.first, "t0\r\n");
  EXPECT_EQ(check.compared, (Strings{"t1\r\n", "t2\r\n", "t3\r\n"}));
  EXPECT_EQ(stats.MinMatch, 10);
  EXPECT_EQ(stats.MaxMatch, 40);
  EXPECT_EQ(stats.MatchPercent, 40);
  EXPECT_EQ(stats.AcceptedCount, 4);
  EXPECT_EQ(rec.sNumTexts.back(), std::string("Сгенерировано вариантов - 4, прошло проверку на уникальность (не более 50% "
                                    "совпадений с первым вариантом) - 4"));
}

TEST_F(GenerateTest, LimitDecidesWhichTextsAreWritten) {
  struct Row {
    int limit;
    std::vector<int> answers;
    std::set<std::string> files;
    bool sampleShown;
  };
  const Row rows[] = {
      {50, {50, 51}, {"0.txt", "1.txt"}, true},
      {50, {60, 10}, {"0.txt", "2.txt"}, true},  // a dropped text leaves a gap
      {0, {0, 1}, {"0.txt", "1.txt"}, true},
      {-1, {0, 0}, {}, false},
  };
  tags.AddTag("a", "t0&t1&t2", 0);
  cfg.UniqueCheck = 1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.limit);
    std::filesystem::remove_all(dir / "articles");
    rec = Recorder();
    cfg.UniqueLimit = r.limit;
    ScriptedCheck check(r.answers);
    Run("$a", &check);
    EXPECT_EQ(Files(), r.files);
    EXPECT_EQ(stats.AcceptedCount, static_cast<int>(r.files.size()));
    EXPECT_EQ(rec.sample.has_value(), r.sampleShown);
    EXPECT_EQ(rec.sNumTexts.back(), captions::Summary(3, r.limit, static_cast<int>(r.files.size())));
  }
  EXPECT_EQ(rec.sNumTexts.back(), std::string("Сгенерировано вариантов - 3, прошло проверку на уникальность (не более -1% "
                                    "совпадений с первым вариантом) - 0"));
}

TEST_F(GenerateTest, CombinedFileGrowsAcrossRuns) {
  cfg.SaveOneFile = 1;
  tags.AddTag("a", "1&2", 0);
  Run("t $a\r\n");
  Run("t $a\r\n");
  EXPECT_EQ(Files(), std::set<std::string>{"articles.txt"});
  EXPECT_EQ(Out("articles.txt"), "t 1\r\n\r\nt 2\r\n\r\nt 1\r\n\r\nt 2\r\n\r\n");
}

TEST_F(GenerateTest, OneLineMakesEveryTextOneLine) {
  cfg.SaveOneFile = 1;
  cfg.OneLine = 1;
  tags.AddTag("a", "1&2", 0);
  Run("l1 $a\r\nl2\r\n");
  EXPECT_EQ(Out("articles.txt"), "l1 1  l2  \r\nl1 2  l2  \r\n");
}

TEST_F(GenerateTest, HtmlPagesTakeTheirFieldsFromTagsOrDefaults) {
  cfg.SaveHtml = 1;
  cfg.SaveOneFile = 1;  // HTML wins
  tags.AddTag("n", "1&2&3", 0);
  Run(std::string("<p>Текст</p>\r\n"));
  EXPECT_EQ(Files(), (std::set<std::string>{"0.html", "1.html", "2.html"}));
  EXPECT_EQ(ReadAll(dir / "articles" / "0.html"), ReadAll(kData + "gen_page_default.html"));

  tags.AddTag("html-keys", "a&b", 0);
  tags.AddTag("html-title", kData + "variants_empty.txt", 0);  // no variant: the default stays
  tags.AddTag("html-footer", "<i>$n</i>", 0);
  cfg.OneLine = 1;
  Run("<p>$n</p>\r\n");
  const char* keys[] = {"a", "b", "a"};
  for (int n = 0; n < 3; ++n) {
    std::string page = Out(std::to_string(n) + ".html");
    SCOPED_TRACE(n);
    EXPECT_NE(page.find("<meta name=\"keywords\" content=\"" + std::string(keys[n]) + "\">"), std::string::npos);
    EXPECT_NE(page.find("<title>" + std::string("Страница №") + std::to_string(n) + "</title>"), std::string::npos);
    // The footer is taken as it stands and follows the one-line text on its line.
    EXPECT_NE(page.find("<body>\r\n<p>" + std::to_string(n + 1) + "</p>  <i>$n</i>\r\n</body>"), std::string::npos);
  }
}

TEST_F(GenerateTest, ClearFolderEmptiesTheFolderFirst) {
  dir.Write("articles/9.txt", "old");
  dir.Write("articles/articles.txt", "old");
  dir.Write("articles/keep/inner.txt", "kept");
  cfg.ClearFolder = 1;
  tags.AddTag("a", "x", 0);
  Run("$a");
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "keep"}));
  EXPECT_EQ(Out("keep/inner.txt"), "kept");
}

TEST_F(GenerateTest, VariantsFileRowsFeedTheTextsInOrder) {
  std::filesystem::copy_file(kData + "variants_mixed_breaks.txt", dir / "rows.txt");
  tags.AddTag("r", "\\rows.txt", 0);
  tags.AddTag("s", "x&y", 0);
  Run("($r$s)");
  const char* expected[] = {"(ax)", "(by)", "(cx)", "(y)", "(dx)"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Out(std::to_string(n) + ".txt"), std::string(expected[n]) + "\r\n");
}

TEST_F(GenerateTest, FailureEndsTheRunAndKeepsWhatWasWritten) {
  tags.SetLines({"a|||0|||1&2&3", "b|||zero|||x"});
  EXPECT_THROW(Run("$a"), ConversionError);
  EXPECT_TRUE(Files().empty());

  tags.SetLines({"a|||0|||1&2&3"});
  std::filesystem::create_directories(dir / "articles/1.txt");
  try {
    Run("$a");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("1.txt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Out("0.txt"), "1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "articles/2.txt"));
}

TEST_F(GenerateTest, UniquenessCheckOnWithoutAComparisonFailsBeforeWriting) {
  cfg.UniqueCheck = 1;
  tags.AddTag("a", "1", 0);
  EXPECT_THROW(Run("$a"), AppError);
  EXPECT_TRUE(Files().empty());
}

TEST_F(GenerateTest, StopEndsTheRunAfterTheCurrentText) {
  std::atomic<bool> stop{false};
  rec.onText = [&](int n) {
    if (n == 1) stop = true;
  };
  cfg.UniqueCheck = 1;
  cfg.UniqueLimit = 50;
  ScriptedCheck check({0, 0, 0, 0});
  tags.AddTag("a", "1&2&3&4&5", 0);
  GenerationResult result = Run("$a", &check, &stop);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.generated, 2);
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "1.txt"}));
  EXPECT_EQ(rec.sText1, Strings{captions::Stopped(2, 2, 5)});
  EXPECT_EQ(rec.sNumTexts.back(), captions::Summary(2, 50, 2));
}

TEST(TagLookup, FindsWhatFindTagFinds) {
  TagStore tags;
  tags.SetLines({"a|||0|||x", "A|||0|||y", "a|||1|||z", "no separator", "|||0|||e", std::string("привет|||0|||p"),
                 std::string("Ёж|||0|||q"), std::string("ёж|||0|||r"), "b||||0|||w", "long" + std::string(300, 'n') + "|||0|||l"});
  TagLookup lookup(tags);
  const std::string names[] = {"a",         "A",       "no separator", "",  std::string("Привет"), std::string("ПРИВЕТ"), std::string("ёж"),
                               std::string("ЁЖ"),     "b",       "b|",           "zz", "LONG" + std::string(300, 'N')};
  for (const std::string& name : names) EXPECT_EQ(lookup.Find(name), tags.FindTag(name)) << cp1251::ToUtf8(name);
}

// Where no macro's name begins an earlier macro left in the text and no variant holds the
// delimiter, replacing the first occurrence and replacing in place must give the same texts.
TEST(CompiledTemplate, AgreesWithFirstOccurrenceReplacement) {
  Random gen(2024);
  const std::string known[] = {"a", "bb", std::string("Тема"), "x1", std::string("ё"), "H", "12"};
  const std::string unknown[] = {"zz", "qq", std::string("нет"), "u_v"};
  const std::string glue[] = {" ", ", ", ".\r\n", "<p>", "</p>", "-", "(", ")", "\r\n", std::string(" и ")};
  for (int round = 0; round < 60; ++round) {
    TagStore tags;
    for (const std::string& k : known) {
      std::string variants;
      int count = 1 + static_cast<int>(gen.Below(5));
      for (int v = 0; v < count; ++v)
        variants += (v ? "&" : "") + std::string(gen.Below(3) ? std::string("вар") : "v") + std::to_string(v);
      tags.AddTag(k, variants, static_cast<int>(gen.Below(2)));
    }
    std::string templ;
    int macros = 1 + static_cast<int>(gen.Below(30));
    for (int m = 0; m < macros; ++m) {
      templ += glue[gen.Below(std::size(glue))];
      bool isKnown = gen.Below(4) != 0;
      std::string name = isKnown ? known[gen.Below(std::size(known))] : unknown[gen.Below(std::size(unknown))];
      if (gen.Below(3) == 0) name = cp1251::Upper(name);
      templ += "$" + name;
    }
    templ += glue[gen.Below(std::size(glue))];
    VariantLists lists = BuildVariantLists(tags, "/");
    CompiledTemplate compiled(templ, '$', tags);
    for (int n = 0; n < 6; ++n) {
      Random r1(static_cast<uint64_t>(round * 100 + n)), r2(static_cast<uint64_t>(round * 100 + n));
      std::string fast;
      compiled.Fill(lists, n, r1, fast);
      ASSERT_EQ(fast, LiteralFillText(templ, '$', tags, lists, n, r2)) << cp1251::ToUtf8(templ);
    }
  }
}

TEST(CompiledTemplate, DiffersFromFirstOccurrenceReplacementWhereThatOneErrs) {
  TagStore tags;
  tags.AddTag("a", "V", 0);
  VariantLists lists = BuildVariantLists(tags, "/");
  Random rng(1);
  std::string fast;
  CompiledTemplate("$ab $a", '$', tags).Fill(lists, 0, rng, fast);
  EXPECT_EQ(fast, "$ab V");
  EXPECT_EQ(LiteralFillText("$ab $a", '$', tags, lists, 0, rng), "Vb $a");
}

TEST_F(GenerateTest, Utf8VariantsFilesKeepEveryCharacterAndWindows1251OutputTellsWhatItLost) {
  dir.Write("rows.txt", "\xEF\xBB\xBFмир\r\nдруг ☃\r\nчитатель 😀\r\n");
  tags.AddTag("r", "\\rows.txt", 0);
  GenerationResult result = Run("$r");
  EXPECT_EQ(Out("1.txt"), std::string("друг ?\r\n"));
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("1.txt» записан в Windows-1251; знаков, которых нет в этой кодировке, заменено на "
                                   "«?»: 2. Первый из них — «☃» (U+2603) в строке 1. Всего таких файлов: 2."),
            std::string::npos)
      << result.notices[0];

  cfg.Encoding = TextEncoding::Utf8;
  result = Run("$r");
  EXPECT_EQ(ReadAll(dir / "articles" / "1.txt"), "друг ☃\r\n");
  EXPECT_EQ(ReadAll(dir / "articles" / "2.txt"), "читатель 😀\r\n");
  EXPECT_TRUE(result.notices.empty());
}

TEST_F(GenerateTest, Utf8OutputIsCheckedOnTheWindows1251Texts) {
  tags.AddTag("a", std::string("один&два&три"), 0);
  cfg.UniqueCheck = 1;
  cfg.UniqueLimit = 50;
  cfg.Encoding = TextEncoding::Utf8;
  ScriptedCheck check({10, 90});
  Run(std::string("<p>$a</p>"), &check);
  EXPECT_EQ(check.first, W("<p>один</p>"));
  EXPECT_EQ(check.compared, (Strings{W("<p>два</p>"), W("<p>три</p>")}));
  EXPECT_EQ(rec.sample, std::string("<p>один</p>"));
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "1.txt"}));
  EXPECT_EQ(Out("1.txt"), "<p>два</p>\r\n");
}
