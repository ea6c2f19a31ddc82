// SPDX-License-Identifier: MIT
// A run with the uniqueness check on gives the same files, statistics, captions and random
// draws whether the check reads texts from the template and compares ahead on a second
// thread, or calls CompareTexts for every text in step with the run.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/generator/Generate.h"
#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/TextFile.h"
#include "support/TempDir.h"

namespace {

// Carries out the same run twice with the same seed, each time in its own temporary directory and
// with a different check, and demands equal results. Record turns a run into a RunRecord of files,
// events, statistics, error text and the state of the generator, and ExpectSameRecord compares two
// of them. The fixture supplies one rich template for output modes, stops, failures and processor
// pinning, and the last test generates templates at random. Other tests look at what the check is
// given: the template's parts and the spans of the variants.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

// Everything a run tells, in the order it tells it.
struct Events : RunObserver {
  std::vector<std::string> seen;
  // Called once the start of a text is noted; Record uses it to press stop at an exact text rather
  // than at some moment in time.
  std::function<void(int)> onText;
  void RunStarted(int count) override { seen.push_back("count " + std::to_string(count)); }
  void TextStarted(int n, int count) override {
    seen.push_back("text " + std::to_string(n + 1) + "/" + std::to_string(count));
    if (onText) onText(n);
  }
  // The first text is noted whole, so what the observer is handed is compared too, even if that
  // text goes to no file.
  void TextDone(const TextOutcome& o, const GenerationStats& s, std::string_view text) override {
    seen.push_back("done " + std::to_string(o.number) + (o.written ? " written " : " dropped ") +
                   std::to_string(o.first) + " " + std::to_string(o.highest) + " figures " +
                   std::to_string(s.minMatch) + " " + std::to_string(s.maxMatch) + " " +
                   std::to_string(s.acceptedCount) + (o.number == 0 ? " " + std::string(text) : ""));
  }
  void RunFinished(const GenerationResult& r) override {
    seen.push_back("finished " + std::to_string(r.generated) + " of " + std::to_string(r.textCount) +
                   (r.stopped ? " stopped" : ""));
  }
};

// The statistics, count and stopped flag are filled only when the run returns. After an error they
// keep their defaults, while files and events still show how far it got.
struct RunRecord {
  std::map<std::string, std::string> files;
  std::vector<std::string> events;
  GenerationStats stats;
  int generated = 0;
  bool stopped = false;
  std::string error;
  uint32_t nextDraw = 0;  // where the run left the generator
};

struct RunSetup {
  std::string templ;
  // Only a reference, so the store must outlive the setup; the options are a copy that a test may
  // change freely.
  const TagStore& tags;
  GenerateOptions cfg;
  uint64_t seed = 1;
  int stopAfter = -1;  // the text after which stop is pressed
};

// Give each call a fresh check: a check may carry the first text, accepted texts or a call count
// over from an earlier run.
RunRecord Record(const RunSetup& run, UniquenessCheck& check) {
  TempDir dir;
  RunRecord r;
  Events events;
  std::atomic<bool> stop{false};
  if (run.stopAfter >= 0)
    events.onText = [&](int n) {
      if (n == run.stopAfter) stop = true;
    };
  RunRequest request{.templ = run.templ,
                     .tags = run.tags,
                     .options = run.cfg,
                     .programDir = dir.Dir(),
                     .outputDir = dir / "articles/",
                     .rng = Random(run.seed)};
  try {
    GenerationResult res = RunTexts(request, {.observer = &events, .stop = &stop, .check = &check});
    r.stats = res.stats;
    r.generated = res.generated;
    r.stopped = res.stopped;
  } catch (const AppError& e) {
    // Just AppError becomes part of the record; an exception of another type leaves here and fails
    // the test.
    r.error = e.what();
  }
  r.events = events.seen;
  // One more draw shows the generator's state: had one run drawn more often than the other, the
  // two numbers would almost surely differ.
  r.nextDraw = request.rng.Below(1u << 30);
  std::error_code ec;
  // With an error code, a directory that is missing gives an empty loop instead of an exception,
  // as when a run fails before writing anything. Directory order is unspecified, so the map sorts
  // the names.
  for (const auto& e : std::filesystem::directory_iterator(dir / "articles", ec))
    r.files[e.path().filename().string()] = ReadAll(e.path());
  return r;
}

void ExpectSameRecord(const RunRecord& a, const RunRecord& b) {
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.files, b.files);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.stats.matchPercent, b.stats.matchPercent);
  EXPECT_EQ(a.stats.minMatch, b.stats.minMatch);
  EXPECT_EQ(a.stats.maxMatch, b.stats.maxMatch);
  EXPECT_EQ(a.stats.acceptedCount, b.stats.acceptedCount);
  EXPECT_EQ(a.generated, b.generated);
  EXPECT_EQ(a.stopped, b.stopped);
  EXPECT_EQ(a.nextDraw, b.nextDraw);
}

// Both checks take their limit from the run's options, so set the limit there before calling. The
// two records share no state, so it does not matter which argument is evaluated first.
void ExpectSameRun(const RunSetup& run, bool lemmatize) {
  auto fast = MakeShingleCheck(lemmatize, run.cfg.uniqueLimit, CheckPath::Fast);
  auto literal = MakeShingleCheck(lemmatize, run.cfg.uniqueLimit, CheckPath::Literal);
  ExpectSameRecord(Record(run, *fast), Record(run, *literal));
}

// The fixture template: macros in the title, a meta description, a style comment, a script,
// a comment, headings, paragraphs, pre, a table, list items, quoted and unquoted attributes;
// variants empty, with markup and ampersands, with leading, trailing and double spaces.
class CheckPathsTest : public ::testing::Test {
 protected:
  CheckPathsTest() {
    templ = DecodeText(ReadAll(kData + "gen_check_template.html")).text;
    tags.AddTag("Title", std::string("Статья&Текст&Материал"), 1);
    tags.AddTag("h1", std::string("размножение статей&уникальные тексты&статьи  для сайта& ведущий пробел"), 0);
    tags.AddTag("desc", std::string("описание \"в кавычках\"&простое описание&it's"), 1);
    tags.AddTag("name", std::string("Scriptorix&программа&<b>жирный</b>"), 0);
    // Two separators in a row, or one at either end of a list, make an empty variant, so a macro
    // can also vanish from the text.
    tags.AddTag("verb", std::string("писать&переписать&&размножать"), 1);
    tags.AddTag("obj", std::string("текст&статью&материал сайта&"), 0);
    tags.AddTag("adj", std::string("уникальные&новые&разные&"), 1);
    tags.AddTag("suffix", std::string("&-то&ский"), 0);
    tags.AddTag("opt", std::string("&самим&вполне"), 1);
    tags.AddTag("line", kData + "gen_check_variants.txt", 1);
    tags.AddTag("word", std::string("слово&два слова&x>y"), 0);
    std::string numbers;
    // The tests below count on these forty variants: they stop at texts 38 and 39, fail at
    // comparison 39 and expect fewer than 40 accepted texts. The separator is left out before the
    // first number, which would otherwise add an empty variant.
    for (int i = 1; i <= 40; ++i) numbers += (i > 1 ? "&" : "") + std::to_string(i);
    tags.AddTag("num", numbers, 0);
    cfg.delimiter = '$';
    cfg.uniqueCheck = true;
    cfg.uniqueLimit = 13;  // the texts of this run match the first by some 10 to 17 percent
  }
  std::string templ;
  TagStore tags;
  GenerateOptions cfg;
};

TEST_F(CheckPathsTest, WholeRunsAgreeInEveryOutputMode) {
  struct Mode {
    const char* what;
    int limit;
    bool html, oneFile, oneLine, lemmatize;
    bool randomPageTitle;  // page fields that draw keep the run in step
  };
  // A text passes when its match is at most the limit, so 100 drops nothing and no percentage can
  // meet -1; the limits between them split the texts.
  const Mode modes[] = {
      {"text files", 13, false, false, false, true, false},
      {"text files, no lemmatizing", 15, false, false, false, false, false},
      {"strict limit", 10, false, false, false, true, false},
      {"no limit", 100, false, false, false, true, false},
      {"negative limit", -1, false, false, false, true, false},
      {"one file, one line", 13, false, true, true, true, false},
      {"html pages", 13, true, false, false, true, false},
      {"html pages with a drawn title", 13, true, false, false, true, true},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    // Copied for each mode, so that the page title added for the last one stays out of the
    // fixture's tags. The setup refers to this copy, which lives as long as the loop body.
    TagStore store = tags;
    if (m.randomPageTitle) store.AddTag("html-title", std::string("Заголовок один&Заголовок два&Заголовок три"), 1);
    RunSetup run{templ, store, cfg, 20240611};
    run.cfg.uniqueLimit = m.limit;
    run.cfg.format = OutputFormatOf(m.html, m.oneFile);
    run.cfg.oneLine = m.oneLine;
    ExpectSameRun(run, m.lemmatize);
  }
}

TEST_F(CheckPathsTest, TheFixtureRunPassesSomeTextsAndDropsOthers) {
  // Otherwise the comparison of the two paths above would prove little.
  RunSetup run{templ, tags, cfg, 20240611};
  auto fast = MakeShingleCheck(true, run.cfg.uniqueLimit, CheckPath::Fast);
  RunRecord r = Record(run, *fast);
  EXPECT_GT(r.stats.acceptedCount, 1);
  EXPECT_LT(r.stats.acceptedCount, 40);
  // Unequal bounds show that the measured percentages vary, so a check that gave one constant
  // answer would not get through.
  EXPECT_LT(r.stats.minMatch, r.stats.maxMatch);
  // and most of its texts are read from the template
  const CompiledTemplate compiled(templ, '$', tags);
  const std::vector<std::string_view> parts = compiled.Parts();
  EXPECT_TRUE(HtmlTemplate(parts).Usable());
}

TEST_F(CheckPathsTest, StoppingLeavesTheSameFilesAndGenerator) {
  // Stops at the first text, the first one compared, a few early ones, the last but one and the
  // last. A run working ahead may have got past the stop by then, yet its files and next draw must
  // equal those of the run in step.
  for (int stopAfter : {0, 1, 2, 7, 38, 39}) {
    SCOPED_TRACE(stopAfter);
    RunSetup run{templ, tags, cfg, 99};
    run.stopAfter = stopAfter;
    ExpectSameRun(run, true);
  }
}

TEST_F(CheckPathsTest, PartsAndVariantSpansMakeUpEachText) {
  // What the check is told: the template's parts, and where each text's variants stand.
  const CompiledTemplate compiled(templ, '$', tags);
  const std::vector<std::string_view> parts = compiled.Parts();
  // Every macro stands between two parts, so there is one part more than macros; a part may be
  // empty.
  ASSERT_EQ(parts.size(), compiled.MacroCount() + 1);
  const VariantLists lists = BuildVariantLists(tags, "");
  // Two generators with one seed advance side by side through all twelve texts, so an extra draw
  // made for the spans would upset every later comparison as well.
  Random rng(3), again(3);
  for (int n = 0; n < 12; ++n) {
    std::string text, plain, compare;
    std::vector<FillSpan> spans;
    compiled.Fill(lists, n, rng, text, &spans, &compare);
    compiled.Fill(lists, n, again, plain);
    EXPECT_EQ(text, plain);  // asking for the spans changes nothing else
    // The check's form is the text's own in Windows-1251.
    EXPECT_EQ(compare, cp1251::FromUtf8(text));
    ASSERT_EQ(spans.size(), compiled.MacroCount());
    std::string rebuilt(parts[0]);
    for (size_t i = 0; i < spans.size(); ++i) {
      // An empty variant has begin equal to end. The check must stop the test here, since a
      // reversed span would wrap round to a huge length below.
      ASSERT_LE(spans[i].begin, spans[i].end);
      // Spans are offsets into the Windows-1251 form, not into the UTF-8 text, where a Cyrillic
      // letter takes two bytes. With two macros the result is part 0, variant 0, part 1, variant
      // 1, part 2.
      rebuilt += compare.substr(spans[i].begin, spans[i].end - spans[i].begin);
      rebuilt += parts[i + 1];
    }
    EXPECT_EQ(rebuilt, compare) << n;
  }
}

// Answers from a formula and fails at one call; may or may not run ahead.
struct FailingCheck : UniquenessCheck {
  FailingCheck(bool ahead, int failAt, int limit) : UniquenessCheck(limit), ahead(ahead), failAt(failAt) {}
  bool ahead;
  int failAt;
  int calls = 0;
  void SetFirst(std::string_view) override {}
  int Compare(std::string_view) override {
    if (++calls == failAt) throw AppError("сравнение не удалось");
    // The answer depends on the number of the call, not on the text, so both runs must compare in
    // the same order to decide alike. The first calls give 37, 74 and 10; with the fixture's limit
    // of 13, the third is the first to pass.
    return calls * 37 % 101;
  }
  bool MayRunAhead() const override { return ahead; }
};

TEST_F(CheckPathsTest, AFailedComparisonEndsTheRunAtTheSameTextEitherWay) {
  // The first text is compared with nothing, so call 39 belongs to the last of the forty texts.
  for (int failAt : {1, 2, 5, 39}) {
    SCOPED_TRACE(failAt);
    RunSetup run{templ, tags, cfg, 5};
    FailingCheck ahead(true, failAt, run.cfg.uniqueLimit), inStep(false, failAt, run.cfg.uniqueLimit);
    RunRecord a = Record(run, ahead), b = Record(run, inStep);
    // The message arrives just as the check threw it, with no text number put before it.
    EXPECT_EQ(a.error, "сравнение не удалось");
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.files, b.files);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.stats.acceptedCount, b.stats.acceptedCount);
    EXPECT_EQ(a.nextDraw, b.nextDraw);
  }
}

// A check that notes the threads it is asked on, and leaves the answers to another.
struct ThreadNoting : UniquenessCheck {
  // The base class is initialized before the members, so the limit is read while the argument
  // still owns the check, and only then is it moved into inner.
  explicit ThreadNoting(std::unique_ptr<UniquenessCheck> check)
      : UniquenessCheck(check->Limit()), inner(std::move(check)) {}
  std::unique_ptr<UniquenessCheck> inner;
  std::set<std::thread::id> threads;  // read once the run is over
  // The questions about how to run are passed on too; otherwise the base class would answer for
  // the wrapper and the run might take another path than the wrapped check asks for.
  bool AcceptsFirst() const override { return inner->AcceptsFirst(); }
  void SetTemplate(std::span<const std::string_view> parts) override { inner->SetTemplate(parts); }
  void SetFirst(std::string_view first) override { inner->SetFirst(first); }
  int Compare(std::string_view text) override { return inner->Compare(text); }
  TextMatch Measure(std::string_view text, std::span<const FillSpan> fills) override {
    threads.insert(std::this_thread::get_id());
    return inner->Measure(text, fills);
  }
  bool MayRunAhead() const override { return inner->MayRunAhead(); }
};

// Keeps the calling thread on the processor it runs on, until it goes.
class OnOneCpu {
 public:
  // The mask is cleared first, so if it cannot be read it counts as no processors and
  // SeveralBefore is false. The processor in use now is surely an allowed one. Threads started
  // while the pin holds inherit it.
  OnOneCpu() {
    CPU_ZERO(&before_);
    ::sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ::sched_setaffinity(0, sizeof one, &one);
  }
  // Without this, the later tests of the process would stay on one processor.
  ~OnOneCpu() { ::sched_setaffinity(0, sizeof before_, &before_); }
  OnOneCpu(const OnOneCpu&) = delete;
  OnOneCpu& operator=(const OnOneCpu&) = delete;
  bool SeveralBefore() const { return CPU_COUNT(&before_) > 1; }

 private:
  cpu_set_t before_;
};

TEST_F(CheckPathsTest, OnOneProcessorTheRunComparesInStepAndAgrees) {
  struct Mode {
    const char* what;
    bool againstAll;
    int limit;
    int stopAfter;
  };
  const Mode modes[] = {
      {"first text", false, 13, -1},
      {"first text, stopped", false, 13, 7},
      {"every accepted text", true, 15, -1},
      {"every accepted text, no limit", true, 100, -1},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    RunSetup run{templ, tags, cfg, 77};
    run.cfg.uniqueLimit = m.limit;
    run.cfg.againstAll = m.againstAll;
    run.stopAfter = m.stopAfter;
    auto make = [&] {
      return ThreadNoting(m.againstAll ? MakeAgainstAllCheck(true, m.limit) : MakeShingleCheck(true, m.limit));
    };
    ThreadNoting spread = make(), pinned = make();
    const RunRecord a = Record(run, spread);
    bool several = false;
    RunRecord b;
    {
      OnOneCpu one;
      several = one.SeveralBefore();
      b = Record(run, pinned);
    }
    ExpectSameRecord(a, b);
    // Equality with a set of one thread also fails if Measure was never called.
    EXPECT_EQ(pinned.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    // On a machine that allows a single processor the first run has nowhere to run ahead, so this
    // is checked only where there were several.
    if (several) {
      EXPECT_EQ(spread.threads.count(std::this_thread::get_id()), 0u);  // it did run ahead
    }
  }
}

TEST_F(CheckPathsTest, ATextTooComplexToParseIsNamedEitherWay) {
  TempDir dir;
  const std::string overgrown = DecodeText(ReadAll(kData + "html_formatting_reopened_per_paragraph.html")).text;
  std::string lines;
  for (int n = 0; n < 40; ++n) lines += (n == 7 ? overgrown : std::to_string(n)) + "\r\n";
  const auto line = static_cast<size_t>(tags.FindTag("line"));
  tags.ReplaceTag(line, "line", dir.Write("overgrown_at_7.txt", lines).string(), 0);
  // At 100 no text is dropped for its match, so the number of files depends only on where the
  // error strikes.
  cfg.uniqueLimit = 100;
  for (const std::string& t : {templ, overgrown + templ}) {
    RunSetup run{t, tags, cfg, 5};
    ExpectSameRun(run, true);
    auto check = MakeShingleCheck(true, run.cfg.uniqueLimit);
    RunRecord r = Record(run, *check);
    // With the markup in a variant, texts 0 to 6 are written before the error, hence seven files.
    // With it in the template itself, text 0 already fails and there are none.
    const std::string name = t == templ ? "7" : "0";
    EXPECT_EQ(r.error.rfind("Текст " + name + ": разметка слишком сложна", 0), 0u) << r.error;
    EXPECT_EQ(r.files.size(), t == templ ? 7u : 0u);
  }
}

// Generated templates of markup and macros, with variants that the template reading takes
// and variants it must leave to the parser.
TEST(CheckPaths, GeneratedTemplatesAgree) {
  std::mt19937 rng(314159);
  // Gives 0 to k - 1; k must not be 0, or the upper bound would wrap round to the largest size_t.
  auto below = [&](size_t k) { return std::uniform_int_distribution<size_t>(0, k - 1)(rng); };
  // Pieces are drawn independently, so tags stay open, comments may never close and macros land
  // inside scripts, attributes and words.
  const char* pieces[] = {"<p>",     "</p>",     "<br>",        "<h2>",     "</h2>",         "<b>",    "</b>",
                          " ",       "  ",       "\r\n",        "слово ",   "другое слово ", "текст ", "и ",
                          "<title>", "</title>", "<a title=\"", "\">",      "<!-- ",         " -->",   "<pre>",
                          "</pre>",  "<td>",     "&amp; ",      "<script>", "</script>",     "- ",     ", "};
  // No variant holds an ampersand, which would split it in two when the list is joined below.
  const char* variants[] = {"",       "кот",   "пёс",      "два слова", "три слова тут", " отступ",
                            "хвост ", "a  b",  "<i>x</i>", "x>y",       "кто-то",        "\"да\"",
                            "Ёж",     "слово", "текст",    "--"};
  for (int t = 0; t < 40; ++t) {
    SCOPED_TRACE(t);
    TagStore tags;
    const int macros = 1 + static_cast<int>(below(5));
    for (int m = 0; m < macros; ++m) {
      std::string list;
      const size_t count = 2 + below(5);
      for (size_t v = 0; v < count; ++v) list += (v ? "&" : "") + W(variants[below(std::size(variants))]);
      tags.AddTag("m" + std::to_string(m), list, static_cast<int>(below(2)));
    }
    std::string numbers;
    for (int i = 0; i < 12; ++i) numbers += (i ? "&" : "") + std::string("вариант") + std::to_string(i);
    tags.AddTag("k", numbers, 0);
    std::string templ = "$k ";
    const size_t count = 20 + below(40);
    for (size_t i = 0; i < count; ++i) {
      templ += W(pieces[below(std::size(pieces))]);
      // Half the macros get no space after them, so their variant runs straight into the next
      // piece and can form one word with it.
      if (below(3) == 0) templ += "$m" + std::to_string(below(static_cast<size_t>(macros))) + (below(2) ? " " : "");
    }
    GenerateOptions cfg;
    cfg.delimiter = '$';
    cfg.uniqueCheck = true;
    cfg.uniqueLimit = static_cast<int>(below(101));
    // The seed differs for each template and is fixed, so a failure can be repeated from the
    // traced number.
    ExpectSameRun(RunSetup{templ, tags, cfg, t + 1u}, below(2) == 0);
  }
}

}  // namespace
