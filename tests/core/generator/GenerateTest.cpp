// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "baseline/LiteralGenerate.h"
#include "core/generator/Generate.h"
#include "core/generator/PossibleTexts.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/TextFile.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {

// Ends in a slash so that a file name can be appended directly.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

using Figures = std::vector<std::pair<int, int>>;

// Every event of a run.
struct Recorder : RunObserver {
  std::vector<int> started;                   // RunStarted's counts
  std::vector<std::pair<int, int>> progress;  // (n + 1, count) of each TextStarted
  std::vector<TextOutcome> outcomes;
  Figures figures;                    // (min, max) after each measured text
  std::optional<std::string> sample;  // text 0, when written
  std::vector<GenerationResult> finished;
  // Optional hook that TextStarted calls with the zero-based number. A test can use it to act in
  // the middle of a run, as the stop test does; left empty, it is skipped.
  std::function<void(int)> onText;

  void RunStarted(int count) override { started.push_back(count); }
  void TextStarted(int n, int count) override {
    progress.emplace_back(n + 1, count);
    if (onText) onText(n);
  }
  // A negative o.first marks a text that was not measured, so it adds no pair to figures: four
  // texts with the check on give three pairs. The sample is copied into a string of its own
  // because a string_view does not keep its characters alive after the call.
  void TextDone(const TextOutcome& o, const GenerationStats& stats, std::string_view text) override {
    outcomes.push_back(o);
    if (o.first >= 0) figures.emplace_back(stats.minMatch, stats.maxMatch);
    if (o.number == 0 && o.written) sample = std::string(text);
  }
  void RunFinished(const GenerationResult& r) override { finished.push_back(r); }
};

// A uniqueness check that answers from a script, accepting within the limit.
struct ScriptedCheck : UniquenessCheck {
  // Inside the initialiser, std::move(answers) means the parameter, which hides the member of the
  // same name; the member takes over its contents.
  ScriptedCheck(std::vector<int> answers, int limit) : UniquenessCheck(limit), answers(std::move(answers)) {}
  std::vector<int> answers;
  // The marker tells a check whose SetFirst was never called from one that was given an empty
  // text.
  std::string first = "(never set)";
  Strings compared;
  void SetFirst(std::string_view f) override { first = f; }
  // The nth call returns the nth answer. The text is stored before the lookup, so the index is
  // size() - 1, and at() throws std::out_of_range once the script runs out: a run that compares
  // more often than planned cannot pass unnoticed.
  int Compare(std::string_view text) override {
    compared.emplace_back(text);
    return answers.at(compared.size() - 1);
  }
};

class GenerateTest : public ::testing::Test {
 protected:
  // The templates here are written with '$'. Tests may change cfg afterwards, since the fixture is
  // built anew for each test.
  GenerateTest() { cfg.delimiter = '$'; }

  // Runs a template with the fixture's tags, options and folder, reporting to rec. Without a check
  // or stop flag null pointers are passed, which leaves the run to its own settings. rec is not
  // reset here, so a test that runs several times and reads rec by index has to replace it in
  // between.
  GenerationResult Run(std::string_view templ, UniquenessCheck* check = nullptr,
                       const std::atomic<bool>* stop = nullptr) {
    RunRequest request{.templ = std::string(templ),
                       .tags = tags,
                       .options = cfg,
                       .programDir = dir.Dir(),
                       .outputDir = dir / "articles/",
                       .rng = rng};
    GenerationResult r = RunTexts(request, {.observer = &rec, .stop = stop, .check = check});
    // The run advances the request's generator. Copying it back makes a second Run in the same
    // test continue the random sequence instead of repeating it.
    rng = request.rng;
    // Kept in the fixture so that tests which ignore the return value can still look at the
    // statistics.
    stats = r.stats;
    return r;
  }
  // A file the run wrote, read back as the program reads a text file.
  std::string Out(const std::string& name) const { return DecodeText(ReadAll(dir / "articles" / name)).text; }
  // Lists the direct entries of the output folder, subfolders included but not their contents. The
  // error_code overload turns a missing folder into an empty range, so a run that wrote nothing
  // yields an empty set instead of an exception.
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
  // A fixed seed makes the random draws of each test repeatable.
  Random rng{42};
  Recorder rec;
  GenerationStats stats;
};

}  // namespace

TEST_F(GenerateTest, EveryTextIsWrittenUnderItsIndex) {
  struct Row {
    const char* what;
    std::string templ;
    // Each line is name|||kind|||variants, with variants split at '&'. Kind 0 steps through the
    // list in order, kind 1 draws at random.
    Strings tagLines;
    char delimiter;
    // texts[n] is what n.txt must hold, without the line break that the run adds when writing. The
    // size is also the expected number of texts, which comes from the longest variant list.
    Strings texts;
  };
  const std::string emptyFile = kData + "variants_empty.txt";
  // Lists count towards the number of texts even when the template does not use them: pad has five
  // variants, so h1 goes a, b, c, a, b. The same holds for a tag hidden by an earlier one of its
  // name: second&third makes two texts, yet both read First.
  const Row rows[] = {
      {"sequential tags wrap around",
       "<h1>$h1</h1>",
       {"h1|||0|||a&b&c", "pad|||0|||1&2&3&4&5"},
       '$',
       {"<h1>a</h1>", "<h1>b</h1>", "<h1>c</h1>", "<h1>a</h1>", "<h1>b</h1>"}},
      {"capital first letter capitalises",
       "$H1 $h1",
       {std::string("h1|||0|||статей&текстов")},
       '$',
       {std::string("Статей статей"), std::string("Текстов текстов")}},
      {"digit first capitalises",
       "$1",
       {std::string("1|||0|||сделана&создана")},
       '$',
       {std::string("Сделана"), std::string("Создана")}},
      {"one character stays", "$A", {"a|||0|||x"}, '$', {"x"}},
      {"unknown macro stays", "$zz and $h1.", {"h1|||0|||a"}, '$', {"$zz and a."}},
      {"other delimiter", "*h1 $h1", {"h1|||0|||a"}, '*', {"a $h1"}},
      {"macro at the very end", "x $h1", {"h1|||0|||a"}, '$', {"x a"}},
      {"tab runs on in a name", "$h1\tz", {"h1|||0|||a"}, '$', {"$h1\tz"}},
      {"same sequential macro twice", "$a-$a", {"a|||0|||1&2"}, '$', {"1-1", "2-2"}},
      {"first of two equal names wins", "$A", {"a|||0|||first", "a|||0|||second&third"}, '$', {"First", "First"}},
      {"capital name in the store is never found", "$h1 $H1", {"H1|||0|||x"}, '$', {"$h1 $H1"}},
      // Each macro is replaced where it stands.
      {"prefix of an unknown macro", "$ab $a", {"a|||0|||V"}, '$', {"$ab V"}},
      {"variants are not scanned again", "$a $b", {"a|||0|||$b", "b|||0|||X"}, '$', {"$b X"}},
      {"empty name is never a macro", "$ x $", {"a|||0|||1", "|||0|||EMPTY"}, '$', {"$ x $"}},
      {"empty variant list gives nothing", "($e)", {"e|||1|||" + emptyFile, "p|||0|||1&2"}, '$', {"()", "()"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A folder for each row, because a file left by a longer row would break the check below that
    // no extra file exists.
    TempDir fresh;
    tags.SetLines(r.tagLines);
    cfg.delimiter = r.delimiter;
    RunRequest request{.templ = r.templ,
                       .tags = tags,
                       .options = cfg,
                       .programDir = fresh.Dir(),
                       .outputDir = fresh / "articles/",
                       .rng = rng};
    GenerationResult result = RunTexts(request);
    EXPECT_EQ(result.textCount, static_cast<int>(r.texts.size()));
    EXPECT_EQ(result.stats.acceptedCount, static_cast<int>(r.texts.size()));
    // The raw bytes are compared, not decoded text, so this also fixes the Windows-1251 encoding
    // and the closing line break.
    for (size_t n = 0; n < r.texts.size(); ++n)
      EXPECT_EQ(ReadAll(fresh / "articles" / (std::to_string(n) + ".txt")), ToCp1251(r.texts[n]) + "\r\n") << n;
    // The first unused number must have no file: after five texts, 5.txt is absent.
    EXPECT_FALSE(std::filesystem::exists(fresh / "articles" / (std::to_string(r.texts.size()) + ".txt")));
  }
}

TEST_F(GenerateTest, RandomMacroDrawsAtEveryOccurrence) {
  tags.AddTag("r", "a&b&c&d&e&f", 1);
  // 39 separators make 40 empty variants, which sets the length of the run without adding anything
  // to the texts.
  tags.AddTag("pad", std::string(39, '&'), 0);  // 40 texts
  Run("$r $r");
  int differing = 0;
  for (int n = 0; n < 40; ++n) {
    std::string t = Out(std::to_string(n) + ".txt");
    // Two letters, the space between them and the CR LF added on writing make five bytes, so the
    // two draws stand at 0 and 2.
    ASSERT_EQ(t.size(), 5u);
    differing += t[0] != t[2];
  }
  // One draw shared by both places in a text would leave this at 0.
  EXPECT_GT(differing, 0);
}

TEST_F(GenerateTest, EventsFollowEveryText) {
  tags.AddTag("a", "1&2&3", 0);
  Run("$a\r\n");
  EXPECT_EQ(rec.started, std::vector<int>{3});
  EXPECT_EQ(rec.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(rec.outcomes,
            (std::vector<TextOutcome>{
                {.number = 0, .written = true}, {.number = 1, .written = true}, {.number = 2, .written = true}}));
  EXPECT_TRUE(rec.figures.empty());  // nothing measured without the check
  ASSERT_EQ(rec.finished.size(), 1u);
  EXPECT_FALSE(rec.finished[0].stopped);
  EXPECT_EQ(rec.finished[0].generated, 3);
  // The observer gets the text as filled in: the CR LF here is the template's own, without the one
  // added in the file.
  EXPECT_EQ(rec.sample, std::optional<std::string>("1\r\n"));
}

TEST_F(GenerateTest, EmptyStoreWritesNothing) {
  cfg.uniqueCheck = true;
  cfg.uniqueLimit = 50;
  // With an empty script a single Compare would throw, so the test also shows that nothing is
  // measured.
  ScriptedCheck check({}, 50);
  GenerationResult result = Run("text $a\r\n", &check);
  EXPECT_EQ(result.textCount, 0);
  // With no texts to write, even the output folder is not created, while RunStarted and
  // RunFinished are still reported.
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
  EXPECT_EQ(rec.started, std::vector<int>{0});
  ASSERT_EQ(rec.finished.size(), 1u);
  EXPECT_FALSE(rec.finished[0].stopped);
  EXPECT_EQ(rec.finished[0].stats.acceptedCount, 0);
}

TEST_F(GenerateTest, UniquenessStatisticsAfterEachText) {
  cfg.uniqueCheck = true;
  cfg.uniqueLimit = 50;
  tags.AddTag("a", "t0&t1&t2&t3", 0);
  // Three answers serve four texts, since the first goes to SetFirst and is not compared.
  ScriptedCheck check({30, 10, 40}, 50);
  Run("$a\r\n", &check);
  // Lowest and highest so far after each answer: 30 gives (30, 30), 10 lowers the minimum to (10,
  // 30), 40 raises the maximum to (10, 40).
  EXPECT_EQ(rec.figures, (Figures{{30, 30}, {10, 30}, {10, 40}}));
  EXPECT_EQ(rec.outcomes[0].first, -1);  // the first text is measured against nothing
  EXPECT_EQ(rec.outcomes[3].first, 40);
  EXPECT_EQ(check.first, "t0\r\n");
  EXPECT_EQ(check.compared, (Strings{"t1\r\n", "t2\r\n", "t3\r\n"}));
  EXPECT_EQ(stats.minMatch, 10);
  EXPECT_EQ(stats.maxMatch, 40);
  EXPECT_EQ(stats.matchPercent, 40);
  EXPECT_EQ(stats.acceptedCount, 4);
  EXPECT_EQ(rec.finished.at(0).stats.acceptedCount, 4);
}

// The limit is inclusive: at 50 an answer of 50 is kept and 51 dropped. At -1 the first text is
// dropped as well, although it is compared with nothing, so there is no file and no sample.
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
  cfg.uniqueCheck = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.limit);
    std::filesystem::remove_all(dir / "articles");
    // The checks below read rec.finished.at(0), which must belong to this row's run and not to the
    // first row's.
    rec = Recorder();
    cfg.uniqueLimit = r.limit;
    ScriptedCheck check(r.answers, r.limit);
    Run("$a", &check);
    EXPECT_EQ(Files(), r.files);
    EXPECT_EQ(stats.acceptedCount, static_cast<int>(r.files.size()));
    EXPECT_EQ(rec.sample.has_value(), r.sampleShown);
    // textCount is the number planned and stays 3 however many texts are dropped; only
    // acceptedCount follows the files.
    EXPECT_EQ(rec.finished.at(0).textCount, 3);
    EXPECT_EQ(rec.finished.at(0).stats.acceptedCount, static_cast<int>(r.files.size()));
  }
}

TEST_F(GenerateTest, CombinedFileGrowsAcrossRuns) {
  cfg.format = OutputFormat::Combined;
  tags.AddTag("a", "1&2", 0);
  Run("t $a\r\n");
  Run("t $a\r\n");
  EXPECT_EQ(Files(), std::set<std::string>{"articles.txt"});
  // The second run appends to the first one's file. Each text keeps its own CR LF and gets
  // another, which leaves an empty line between texts.
  EXPECT_EQ(Out("articles.txt"), "t 1\r\n\r\nt 2\r\n\r\nt 1\r\n\r\nt 2\r\n\r\n");
}

TEST_F(GenerateTest, OneLineMakesEveryTextOneLine) {
  cfg.format = OutputFormat::Combined;
  cfg.oneLine = true;
  tags.AddTag("a", "1&2", 0);
  Run("l1 $a\r\nl2\r\n");
  // Each line break inside a text becomes two spaces, the last one included, and one real CR LF
  // then ends the text.
  EXPECT_EQ(Out("articles.txt"), "l1 1  l2  \r\nl1 2  l2  \r\n");
}

TEST_F(GenerateTest, HtmlPagesTakeTheirFieldsFromTagsOrDefaults) {
  cfg.format = OutputFormatOf(true, true);  // HTML wins
  tags.AddTag("n", "1&2&3", 0);
  Run(std::string("<p>Текст</p>\r\n"));
  EXPECT_EQ(Files(), (std::set<std::string>{"0.html", "1.html", "2.html"}));
  // No html- tags exist yet, so the page consists of defaults and must match the stored one byte
  // for byte. Tag n is not in the template, but its three variants still make three pages.
  EXPECT_EQ(ReadAll(dir / "articles" / "0.html"), ReadAll(kData + "gen_page_default.html"));

  tags.AddTag("html-keys", "a&b", 0);
  tags.AddTag("html-title", kData + "variants_empty.txt", 0);  // no variant: the default stays
  tags.AddTag("html-footer", "<i>$n</i>", 0);
  cfg.oneLine = true;
  Run("<p>$n</p>\r\n");
  // The two html-keys variants go round over three pages like those of any other sequential tag.
  const char* keys[] = {"a", "b", "a"};
  for (int n = 0; n < 3; ++n) {
    std::string page = Out(std::to_string(n) + ".html");
    SCOPED_TRACE(n);
    EXPECT_NE(page.find("<meta name=\"keywords\" content=\"" + std::string(keys[n]) + "\">"), std::string::npos);
    // The default title counts from 0 like the file name, while the variant in the body is n + 1.
    EXPECT_NE(page.find("<title>" + std::string("Страница №") + std::to_string(n) + "</title>"), std::string::npos);
    // The footer is taken as it stands and follows the one-line text on its line.
    EXPECT_NE(page.find("<body>\r\n<p>" + std::to_string(n + 1) + "</p>  <i>$n</i>\r\n</body>"), std::string::npos);
  }
}

// Only files directly in the folder are removed, whether numbered or combined; the subfolder and
// its contents stay.
TEST_F(GenerateTest, ClearFolderEmptiesTheFolderFirst) {
  dir.Write("articles/9.txt", "old");
  dir.Write("articles/articles.txt", "old");
  dir.Write("articles/keep/inner.txt", "kept");
  cfg.clearFolder = true;
  tags.AddTag("a", "x", 0);
  Run("$a");
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "keep"}));
  EXPECT_EQ(Out("keep/inner.txt"), "kept");
}

TEST_F(GenerateTest, VariantsFileRowsFeedTheTextsInOrder) {
  std::filesystem::copy_file(kData + "variants_mixed_breaks.txt", dir / "rows.txt");
  // The leading backslash makes the value a file path under the program folder, which in these
  // tests is the temporary folder.
  tags.AddTag("r", "\\rows.txt", 0);
  tags.AddTag("s", "x&y", 0);
  Run("($r$s)");
  // Five rows make five texts and s goes round as x, y, x, y, x. The fourth row is empty but still
  // counts as a variant, hence "(y)".
  const char* expected[] = {"(ax)", "(by)", "(cx)", "(y)", "(dx)"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Out(std::to_string(n) + ".txt"), std::string(expected[n]) + "\r\n");
}

TEST_F(GenerateTest, FailureEndsTheRunAndKeepsWhatWasWritten) {
  // The kind "zero" is not a number. The template does not use b, yet the whole run fails before
  // the first file is written.
  tags.SetLines({"a|||0|||1&2&3", "b|||zero|||x"});
  EXPECT_THROW(Run("$a"), ConversionError);
  EXPECT_TRUE(Files().empty());

  tags.SetLines({"a|||0|||1&2&3"});
  // A folder with the name of the second text's file makes that write fail after 0.txt is done.
  std::filesystem::create_directories(dir / "articles/1.txt");
  try {
    Run("$a");
    FAIL() << "no error";
  } catch (const AppError& e) {
    // The message has to name the file that could not be written.
    EXPECT_NE(std::string(e.what()).find("1.txt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Out("0.txt"), "1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "articles/2.txt"));
}

TEST_F(GenerateTest, TheSettingsMakeTheCheckThatDecides) {
  // Without a check of its own the run makes the shingle comparison its settings ask for:
  // the same text three times matches the first fully, and is dropped below 100%.
  tags.AddTag("a", "1&2&3", 0);
  const std::string templ = std::string(
      "<p>Размножение статей помогает писать уникальные тексты для большого сайта быстро, "
      "просто и надёжно каждый рабочий день $a</p>");
  for (int limit : {50, 100}) {
    SCOPED_TRACE(limit);
    std::filesystem::remove_all(dir / "articles");
    cfg.uniqueCheck = true;
    cfg.uniqueLimit = limit;
    Run(templ);
    // At 50 only the first text is left, since it has nothing to be compared with; at 100 a full
    // match is still within the limit.
    EXPECT_EQ(Files().size(), limit == 100 ? 3u : 1u);
  }
}

TEST_F(GenerateTest, StopEndsTheRunAfterTheCurrentText) {
  std::atomic<bool> stop{false};
  // The flag is raised while text 1 is starting. That text is still finished and written, so
  // generated is 2 and no file 2.txt appears, while textCount keeps the planned 5.
  rec.onText = [&](int n) {
    if (n == 1) stop = true;
  };
  cfg.uniqueCheck = true;
  cfg.uniqueLimit = 50;
  // One answer for each text after the first, although the run stops early: comparisons may go
  // ahead of the writing and must not run out of answers.
  ScriptedCheck check({0, 0, 0, 0}, 50);
  tags.AddTag("a", "1&2&3&4&5", 0);
  GenerationResult result = Run("$a", &check, &stop);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.generated, 2);
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "1.txt"}));
  ASSERT_EQ(rec.finished.size(), 1u);
  EXPECT_TRUE(rec.finished[0].stopped);
  EXPECT_EQ(rec.finished[0].generated, 2);
  EXPECT_EQ(rec.finished[0].textCount, 5);
  EXPECT_EQ(rec.finished[0].stats.acceptedCount, 2);
}

// TagStore::FindTag is the reference here: no result is written out, the lookup only has to agree
// with it on each name.
TEST(TagLookup, FindsWhatFindTagFinds) {
  TagStore tags;
  // The lines cover the awkward cases: names differing only in case, a repeated name, a line
  // without separators, an empty name, a very long one, and four bars in a row, where the name
  // could end as "b" or "b|". Ё and ё stand apart from the other Russian letters both in
  // Windows-1251 and in Unicode, so changing their case by a fixed offset range would miss them.
  tags.SetLines({"a|||0|||x", "A|||0|||y", "a|||1|||z", "no separator", "|||0|||e", std::string("привет|||0|||p"),
                 std::string("Ёж|||0|||q"), std::string("ёж|||0|||r"), "b||||0|||w",
                 "long" + std::string(300, 'n') + "|||0|||l"});
  TagLookup lookup(tags);
  const std::string names[] = {"a",
                               "A",
                               "no separator",
                               "",
                               std::string("Привет"),
                               std::string("ПРИВЕТ"),
                               std::string("ёж"),
                               std::string("ЁЖ"),
                               "b",
                               "b|",
                               "zz",
                               "LONG" + std::string(300, 'N')};
  for (const std::string& name : names) EXPECT_EQ(lookup.Find(name), tags.FindTag(name)) << cp1251::ToUtf8(name);
}

// Where no macro's name begins an earlier macro left in the text and no variant holds the
// delimiter, replacing the first occurrence and replacing in place must give the same texts.
TEST(CompiledTemplate, AgreesWithFirstOccurrenceReplacement) {
  // The fixed seed yields the same templates each time, so a failure can be reproduced.
  Random gen(2024);
  // No name here may begin one of the unknown names below, or replacing the first occurrence would
  // cut into a macro that has to stay. H is stored as a capital and so is never found; it too
  // remains in the text.
  const std::string known[] = {"a", "bb", std::string("Тема"), "x1", std::string("ё"), "H", "12"};
  const std::string unknown[] = {"zz", "qq", std::string("нет"), "u_v"};
  const std::string glue[] = {" ", ", ", ".\r\n", "<p>", "</p>", "-", "(", ")", "\r\n", std::string(" и ")};
  for (int round = 0; round < 60; ++round) {
    TagStore tags;
    for (const std::string& k : known) {
      std::string variants;
      // One to five variants. Each ends in its index, so picking the wrong one shows in the text,
      // and none contains '$'.
      int count = 1 + static_cast<int>(gen.Below(5));
      for (int v = 0; v < count; ++v)
        variants += (v ? "&" : "") + std::string(gen.Below(3) ? std::string("вар") : "v") + std::to_string(v);
      tags.AddTag(k, variants, static_cast<int>(gen.Below(2)));
    }
    std::string templ;
    int macros = 1 + static_cast<int>(gen.Below(30));
    for (int m = 0; m < macros; ++m) {
      templ += glue[gen.Below(std::size(glue))];
      // About three macros in four have a known name; a third of all names are then put in
      // capitals to bring in the capitalising of variants.
      bool isKnown = gen.Below(4) != 0;
      std::string name = isKnown ? known[gen.Below(std::size(known))] : unknown[gen.Below(std::size(unknown))];
      if (gen.Below(3) == 0) name = cp1251::Upper(name);
      templ += "$" + name;
    }
    templ += glue[gen.Below(std::size(glue))];
    // No variant names a file, so the program folder does not matter here.
    VariantLists lists = BuildVariantLists(tags, "/");
    CompiledTemplate compiled(templ, '$', tags);
    // Lists have at most five variants, so text number 5 goes past the end of each and tests the
    // wrap-around.
    for (int n = 0; n < 6; ++n) {
      // Both ways of filling start from the same seed, so they agree only if they also draw in the
      // same order. With n below 100 no two rounds share a seed: round 3 with n = 4 uses 304.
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
  // The first "$a" found is the start of "$ab", so V lands there and the real macro is left over.
  // Filling in place reads the whole name ab, does not know it and moves on.
  EXPECT_EQ(LiteralFillText("$ab $a", '$', tags, lists, 0, rng), "Vb $a");
}

TEST_F(GenerateTest, Utf8VariantsFilesKeepEveryCharacterAndWindows1251OutputTellsWhatItLost) {
  // The file starts with a UTF-8 byte order mark, which must not end up in the first variant. The
  // snowman and the emoji do not exist in Windows-1251.
  dir.Write("rows.txt", "\xEF\xBB\xBFмир\r\nдруг ☃\r\nчитатель 😀\r\n");
  tags.AddTag("r", "\\rows.txt", 0);
  GenerationResult result = Run("$r");
  EXPECT_EQ(Out("1.txt"), std::string("друг ?\r\n"));
  // One notice covers the whole run and names the first file affected. Its two replaced characters
  // are one in 1.txt and one in 2.txt; the emoji counts once although it takes four bytes in
  // UTF-8.
  ASSERT_EQ(result.notices.size(), 1u);
  EXPECT_NE(result.notices[0].find("1.txt» записан в Windows-1251; знаков, которых нет в этой кодировке, заменено на "
                                   "«?»: 2. Первый из них — «☃» (U+2603) в строке 1. Всего таких файлов: 2."),
            std::string::npos)
      << result.notices[0];

  // The same texts written as UTF-8 lose nothing, so no notice is given, and the exact comparison
  // shows that no byte order mark is written.
  cfg.encoding = TextEncoding::Utf8;
  result = Run("$r");
  EXPECT_EQ(ReadAll(dir / "articles" / "1.txt"), "друг ☃\r\n");
  EXPECT_EQ(ReadAll(dir / "articles" / "2.txt"), "читатель 😀\r\n");
  EXPECT_TRUE(result.notices.empty());
}

TEST_F(GenerateTest, Utf8OutputIsCheckedOnTheWindows1251Texts) {
  tags.AddTag("a", std::string("один&два&три"), 0);
  cfg.uniqueCheck = true;
  cfg.uniqueLimit = 50;
  cfg.encoding = TextEncoding::Utf8;
  ScriptedCheck check({10, 90}, 50);
  Run(std::string("<p>$a</p>"), &check);
  // The check is handed the Windows-1251 form, while the sample and the decoded file below equal
  // the plain literals. The answer 90 is over the limit, so 2.txt is missing.
  EXPECT_EQ(check.first, W("<p>один</p>"));
  EXPECT_EQ(check.compared, (Strings{W("<p>два</p>"), W("<p>три</p>")}));
  EXPECT_EQ(rec.sample, std::string("<p>один</p>"));
  EXPECT_EQ(Files(), (std::set<std::string>{"0.txt", "1.txt"}));
  EXPECT_EQ(Out("1.txt"), "<p>два</p>\r\n");
}

// "Сколько текстов": any number of texts up to the count of possible texts; sequential tags go
// round, random tags draw anew, and without repeats no text written equals another.
TEST_F(GenerateTest, AsManyTextsAsAskedUpToThePossibleOnes) {
  struct Row {
    const char* what;
    Strings tagLines;
    std::string templ;
    int asked;
    bool noRepeats;
    int written;   // files written
    int distinct;  // different texts among them; -1: not checked
    int repeated;  // given up as repeats
  };
  // The figures fit the longest sequential list times the random choices: 3 x 4 = 12 texts for a
  // and r in the fourth row. Sequential tags alone allow no more than the longest list, so asking
  // for 50 gives 3.
  const Row rows[] = {
      {"unset: the longest list", {"a|||0|||1&2&3", "b|||1|||x&y"}, "$a$b", 0, true, 3, -1, 0},
      {"sequential tags go round", {"a|||0|||1&2", "b|||0|||x&y&z", "r|||1|||p&q"}, "$a$b$r", 6, true, 6, 6, 0},
      {"no more than the possible texts", {"a|||0|||1&2", "b|||0|||x&y&z"}, "$a$b", 50, true, 3, 3, 0},
      {"random tags draw anew, no repeats", {"a|||0|||1&2&3", "r|||1|||p&q&r&s"}, "$a$r", 12, true, 12, 12, 0},
      {"with repeats allowed every draw is kept", {"a|||0|||1", "r|||1|||p&q&r&s&t&u&v&w"}, "$a$r", 8, false, 8, -1, 0},
      // Two choices give the same words: counted twice, found once.
      {"a text that cannot be found is given up", {"r|||1|||a&a&b"}, "$r", 3, true, 2, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::filesystem::remove_all(dir / "articles");
    tags.SetLines(r.tagLines);
    cfg.texts = r.asked;
    cfg.noRepeats = r.noRepeats;
    rec = Recorder();
    const GenerationResult result = Run(r.templ);
    // A second request with the same settings asks TextsToWrite directly, so the count announced
    // beforehand and the one the run used cannot drift apart.
    RunRequest request{
        .templ = r.templ, .tags = tags, .options = cfg, .programDir = dir.Dir(), .outputDir = dir / "articles/"};
    EXPECT_EQ(result.textCount, TextsToWrite(request));
    EXPECT_EQ(result.repeated, r.repeated);
    // Equal texts fall together in the set, so its size is the number of different texts.
    std::set<std::string> texts;
    for (const std::string& name : Files()) texts.insert(Out(name));
    EXPECT_EQ(static_cast<int>(Files().size()), r.written);
    if (r.distinct >= 0) {
      EXPECT_EQ(static_cast<int>(texts.size()), r.distinct);
    }
    EXPECT_EQ(rec.finished.at(0).repeated, r.repeated);
  }
  // Sequential tags take variant n modulo their length, past the longest list too (the random
  // tag makes room for more texts than the longest list has).
  tags.SetLines({"a|||0|||1&2", "b|||0|||x&y&z", "r|||1|||p&q"});
  cfg.texts = 6;
  std::filesystem::remove_all(dir / "articles");
  Run("$a$b-$r");
  // Text 3 takes 3 mod 2 = 1, which is 2, and 3 mod 3 = 0, which is x. The random part stands
  // after the dash and is cut off by substr.
  const char* expected[] = {"1x-", "2y-", "1z-", "2x-", "1y-", "2z-"};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(Out(std::to_string(n) + ".txt").substr(0, 3), expected[n]) << n;
}

// The check compares ahead of the run on a second thread; texts drawn again there are the
// same texts as in a run without the check, and a text given up is neither measured nor
// written.
TEST_F(GenerateTest, NoRepeatsDrawsTheSameTextsWhenTheCheckRunsAhead) {
  // Three values of k times three entries of r count as nine texts, but кот is listed twice, so
  // only 3 x 2 = 6 differ and three are given up.
  tags.SetLines({"k|||0|||" + std::string("один&два&три"), "r|||1|||" + std::string("кот&пёс&кот")});
  const std::string templ = std::string("<p>Размножение статей помогает писать уникальные тексты для сайта $k $r</p>");
  cfg.texts = 9;
  // Maps file names to contents, unchecked run first, so the comparison at the end covers the
  // numbering as well as the texts.
  std::map<std::string, std::string> runs[2];
  for (int checked = 0; checked < 2; ++checked) {
    std::filesystem::remove_all(dir / "articles");
    cfg.uniqueCheck = checked == 1;
    // No match goes above 100 percent, so the check drops nothing and a difference between the
    // runs could come only from the draws.
    cfg.uniqueLimit = 100;
    // Run leaves the generator advanced, so both passes have to be set back to the same start.
    rng = Random(5);
    const GenerationResult r = Run(templ);
    for (const std::string& name : Files()) runs[checked][name] = Out(name);
    EXPECT_EQ(r.repeated, 3) << checked;  // six different texts of the nine counted
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0].size(), 6u);
}

TEST(TextsToWrite, TheLongestListOrTheTextsAskedUpToThePossibleOnes) {
  struct Row {
    int asked;
    PossibleTexts possible;
    int longest;
    int expected;
  };
  // Asking for 0 means the longest list, here 3. Otherwise the number asked counts, even above the
  // longest list, up to the possible 12. In the last row the possible count is not exact and only
  // its magnitude is given, far above a million, so the number asked stands.
  const Row rows[] = {{0, {.value = 12}, 3, 3},
                      {5, {.value = 12}, 3, 5},
                      {50, {.value = 12}, 3, 12},
                      {7, {.value = 12}, 0, 0},  // an empty store writes nothing
                      {1'000'000, {.exact = false, .log10 = 17}, 3, 1'000'000}};
  for (const Row& r : rows) {
    GenerateOptions options;
    options.texts = r.asked;
    EXPECT_EQ(TextsToWrite(options, r.possible, r.longest), r.expected) << r.asked;
  }
}
