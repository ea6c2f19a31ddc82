// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <future>
#include <set>

#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "gui/progress/MatchHistogram.h"
#include "gui/progress/ProgressPage.h"
#include "support/FakePlatform.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Ends in a slash, so a test can append a bare file name, or a prefix such as "gen_cli", directly.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

// Stands in for the real measurement by handing out prepared percentages, one for each comparison.
// The text itself is ignored, so a test decides exactly which texts pass the limit.
struct ScriptedCheck : UniquenessCheck {
  ScriptedCheck(std::vector<int> answers, int limit) : UniquenessCheck(limit), answers(std::move(answers)) {}
  std::vector<int> answers;
  size_t calls = 0;
  void SetFirst(std::string_view) override {}
  // at() throws once the answers run out, so a run that compares more often than the script
  // foresees cannot pass unnoticed. The script therefore needs one answer for each text after the
  // first.
  int Compare(std::string_view) override { return answers.at(calls++); }
};

// Holds the run inside its first comparison until the test lets it go.
struct GateCheck : UniquenessCheck {
  GateCheck() : UniquenessCheck(100) {}
  // Set on the thread doing the comparison and polled by the test while it pumps events, so it has
  // to be atomic.
  std::atomic<bool> entered{false};
  std::promise<void> open;
  // Must be declared after the promise, because members are initialised in declaration order and
  // this takes its future from it. Once the promise is fulfilled the future stays ready, so later
  // comparisons pass without waiting.
  std::shared_future<void> gate{open.get_future().share()};
  void SetFirst(std::string_view) override {}
  int Compare(std::string_view) override {
    entered = true;
    gate.wait();
    // Zero percent lies under the limits these tests set, so a text that was held here is still
    // accepted and written after the gate opens.
    return 0;
  }
};

// Gives each test a fresh window over its own temporary program folder and a fake platform that
// records messages instead of showing them. The helpers reach widgets by object name, as the tests
// have no other handle on them.
class ProgressPageTest : public ::testing::Test {
 protected:
  void SetUp() override { form = MakeForm(dir); }

  std::unique_ptr<Tmainform> MakeForm(const TempDir& programDir) {
    auto f = std::make_unique<Tmainform>(platform.Get(), programDir.Dir());
    // The uniqueness check starts switched off, so a test that wants it must set UniqueCheck
    // itself, along with the limit it relies on.
    f->State().config.UniqueCheck = 0;
    f->State().config.ClearFolder = 0;
    f->State().project.EditTags()->Clear();
    // Drops whatever was recorded while the window was being built, so that a test counts messages
    // caused by its own steps.
    platform.errors.shown.clear();
    return f;
  }

  template <typename T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    // A missing widget is recorded as a failure but the pointer is returned all the same. Callers
    // dereference it at once, so the name and the type must both fit an existing child.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Caption(const char* name) { return Find<QLabel>(name)->text(); }
  int PageIndex() { return Find<QStackedWidget>("Pages")->currentIndex(); }
  ProgressPage* Page() { return Find<ProgressPage>("TabSheet2"); }

  // Presses Multiply and waits until the run has ended.
  bool RunToEnd() {
    // click() runs the connected slots before it returns. A second run in the same test depends on
    // bOK being disabled by then; otherwise the wait below would end at once on the state left by
    // the run before.
    Find<QPushButton>("bGo")->click();
    auto* ok = Find<QPushButton>("bOK");
    // bOK becoming enabled is the sign that a run is over, whether it succeeded, failed or was
    // stopped. qWaitFor keeps processing events, which lets the run's reports reach the page;
    // false means that 30 seconds were not enough.
    return QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000);
  }

  // The order of these members matters: they are destroyed in reverse, so the window goes first,
  // while the platform and the folder it was built on still exist.
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

}  // namespace

TEST_F(ProgressPageTest, PageHoldsItsControls) {
  for (const char* name :
       {"GroupBox5", "sText1", "Progress", "sNum", "Label7", "sUnik", "sNumTexts", "Label3", "eSample", "bOK", "bStop"})
    EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(Caption("sText1"), QStringLiteral("Идет размножение статей.."));
  EXPECT_EQ(Caption("sNum"), QStringLiteral("0"));
  EXPECT_EQ(Caption("sUnik"), QStringLiteral("Процент уникализации статьи: -"));
  EXPECT_EQ(Caption("Label3"), QStringLiteral("  Пример:"));
  EXPECT_TRUE(Caption("sNumTexts").isEmpty());
  EXPECT_FALSE(Find<QPushButton>("bOK")->isEnabled());
  EXPECT_EQ(Find<QPushButton>("bStop")->text(), QStringLiteral("Остановить"));
  EXPECT_TRUE(Find<QPlainTextEdit>("eSample")->isReadOnly());

  // Progress bar and bOK follow the group's width.
  form->show();
  form->ShowPage(Page::Progress);
  auto* group = Find<QWidget>("GroupBox5");
  auto* progress = Find<QProgressBar>("Progress");
  auto* ok = Find<QPushButton>("bOK");
  // Growing first and shrinking afterwards shows that the controls follow in both directions.
  for (int width : {1200, 800}) {
    form->resize(width, 810);
    // The layout settles through events, hence the wait. The accepted ranges, 1101 to 1199 and 701
    // to 799, do not overlap, so the second pass cannot be satisfied by the width left from the
    // first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return group->width() > width - 100 && group->width() < width; }, 5000));
    // For a group 1180 wide, the bar must be 1125 wide and the button must start at 1035.
    EXPECT_EQ(progress->width(), group->width() - 55);
    EXPECT_EQ(ok->x(), group->width() - 145);
  }
}

TEST_F(ProgressPageTest, WholeRunFromTheWindow) {
  form->SetTemplateText(std::string("<h1>$H1</h1>\nстрока $a"));
  // Two values here against three for the other tag: the longest list sets the number of texts,
  // and the shorter one starts again from its beginning. The macro is written $H1 while the tag is
  // h1, and the values come out with a capital first letter.
  form->State().project.EditTags()->AddTag("h1", std::string("статей&текстов"), 0);
  form->State().project.EditTags()->AddTag("a", "1&2&3", 0);

  Find<QPushButton>("bGo")->click();
  EXPECT_EQ(PageIndex(), 1);
  EXPECT_FALSE(Find<QPushButton>("bOK")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("bStop")->isEnabled());
  auto* ok = Find<QPushButton>("bOK");
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));

  // Text 2 takes the first value again because the list of two has been used up.
  const char* first[] = {"Статей", "Текстов", "Статей"};
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(ReadAll(dir / "articles" / (std::to_string(n) + ".txt")),
              W(std::string("<h1>") + first[n] + "</h1>\r\nстрока " + std::to_string(n + 1) + "\r\n\r\n"));
  // Numbering starts at 0, so three texts end with 2.txt and a file 3.txt would mean one text too
  // many.
  EXPECT_FALSE(std::filesystem::exists(dir / "articles/3.txt"));
  EXPECT_EQ(Caption("sNum"), QStringLiteral("3/3"));
  EXPECT_EQ(Find<QProgressBar>("Progress")->value(), 3);
  EXPECT_EQ(Find<QProgressBar>("Progress")->maximum(), 3);
  EXPECT_EQ(Caption("sText1"), QStringLiteral("Размножение статей завершено."));
  EXPECT_TRUE(Caption("Label7").isEmpty());
  EXPECT_EQ(Caption("sUnik"), QStringLiteral("Сравнение уникальности текстов не производится."));
  EXPECT_TRUE(Caption("sNumTexts").isEmpty());
  // The sample still shows text 0 after the last text is done. The edit reports plain \n, while
  // the files hold \r\n.
  EXPECT_EQ(Find<QPlainTextEdit>("eSample")->toPlainText(), QStringLiteral("<h1>Статей</h1>\nстрока 1\n"));
  EXPECT_FALSE(Find<QPushButton>("bStop")->isEnabled());
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(Page()->Stats().acceptedCount, 3);

  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(PageIndex(), 0);
}

TEST_F(ProgressPageTest, FailedRunShowsTheErrorAndCanBeLeft) {
  // The second line has "x" where the others have a number, which the run refuses. The first line
  // is well formed, so the message has to pick out the offending value.
  form->State().project.EditTags()->SetLines({"h1|||0|||a&b", "h2|||x|||c"});
  platform.errors.shown.clear();  // the table's own word on the line; the run's follows
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains(QStringLiteral("«x»"))) << platform.errors.shown[0].toStdString();
  EXPECT_EQ(PageIndex(), 1);
  // A failed run leaves the running caption in place, and it fails before the output folder is
  // made. bOK is enabled nevertheless, since it is the way back to page 0.
  EXPECT_EQ(Caption("sText1"), QStringLiteral("Идет размножение статей.."));
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
  QTest::mouseClick(Find<QPushButton>("bOK"), Qt::LeftButton);
  EXPECT_EQ(PageIndex(), 0);
}

TEST_F(ProgressPageTest, UniquenessStatisticsStartAfreshWithEveryRun) {
  // One script for each run: four texts need three answers, two texts need one. If figures were
  // carried over, the second run would report a maximum of 40 instead of 5.
  std::vector<std::vector<int>> scripts = {{30, 10, 40}, {5}};
  std::vector<bool> lemmatizeAsked;
  // Called once for each run, it hands out the front script and removes it. The lambda holds the
  // local vectors by reference, so they have to outlive both runs.
  Page()->SetUniquenessFactory([&](const GenerateOptions& options) {
    lemmatizeAsked.push_back(options.lemmatize);
    auto check = std::make_unique<ScriptedCheck>(scripts.front(), options.uniqueLimit);
    scripts.erase(scripts.begin());
    return check;
  });
  auto& cfg = form->State().config;
  cfg.UniqueCheck = 1;
  // With answers 30, 10 and 40, texts 1 and 2 stay within 35 and text 3 does not. Together with
  // text 0 that makes three accepted out of four.
  cfg.UniqueLimit = 35;
  cfg.Lemmatize = 0;
  form->SetTemplateText("$a");
  form->State().project.EditTags()->AddTag("a", "t0&t1&t2&t3", 0);

  ASSERT_TRUE(RunToEnd());
  // Measured against the first text, the range takes in dropped texts too: the 40% belongs to text
  // 3, which was not written.
  EXPECT_EQ(Caption("sUnik"), QStringLiteral("Процент уникализации текстов (сравнение с первым вариантом): минимум "
                                             "совпадений - 10%, максимум совпадений - 40%"));
  EXPECT_EQ(Caption("sNumTexts"), QStringLiteral("Сгенерировано вариантов - 4, прошло проверку на уникальность (не "
                                                 "более 35% совпадений с первым вариантом) - 3"));
  EXPECT_TRUE(std::filesystem::exists(dir / "articles/2.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "articles/3.txt"));
  EXPECT_EQ(Find<QPlainTextEdit>("eSample")->toPlainText(), QStringLiteral("t0\n"));
  EXPECT_FALSE(Caption("Label7").isEmpty());

  // Two values give two texts and so a single comparison, which is all the second script can
  // answer.
  form->State().project.EditTags()->SetLines({"a|||0|||u0&u1"});
  QTest::mouseClick(Find<QPushButton>("bOK"), Qt::LeftButton);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(Page()->Stats().minMatch, 5);
  EXPECT_EQ(Page()->Stats().maxMatch, 5);
  EXPECT_EQ(lemmatizeAsked, (std::vector<bool>{false, false}));
  EXPECT_TRUE(platform.errors.shown.empty());
}

// Stopping is tested at a known point: the run is held in the comparison of text 1, Stop is
// pressed, and only then is the gate opened. Opening it earlier would let the run go on by an
// unknown number of texts before the click.
TEST_F(ProgressPageTest, StopEndsTheRunAfterTheCurrentText) {
  auto gate = std::make_shared<GateCheck>();
  Page()->SetUniquenessFactory([gate](const GenerateOptions& options) {
    // The run owns the check it is given, yet the test must still reach the gate afterwards. This
    // thin object is handed over instead and shares the gate, while its own base carries the limit
    // from the options.
    struct Forward : UniquenessCheck {
      explicit Forward(int limit) : UniquenessCheck(limit) {}
      std::shared_ptr<GateCheck> g;
      void SetFirst(std::string_view f) override { g->SetFirst(f); }
      int Compare(std::string_view t) override { return g->Compare(t); }
    };
    auto f = std::make_unique<Forward>(options.uniqueLimit);
    f->g = gate;
    return f;
  });
  form->State().config.UniqueCheck = 1;
  form->State().config.UniqueLimit = 50;
  form->SetTemplateText("$a");
  // 199 separators enclose 200 empty values, enough that the run could not finish by chance before
  // the stop is seen.
  form->State().project.EditTags()->AddTag("a", std::string(199, '&'), 0);  // 200 texts

  Find<QPushButton>("bGo")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, 30000));
  QTest::mouseClick(Find<QPushButton>("bStop"), Qt::LeftButton);
  gate->open.set_value();
  auto* ok = Find<QPushButton>("bOK");
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));

  std::set<std::string> files;
  // A directory is listed in no particular order, so the names go into a set before they are
  // compared.
  for (const auto& e : std::filesystem::directory_iterator(dir / "articles")) files.insert(e.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"0.txt", "1.txt"}));
  EXPECT_TRUE(Caption("sText1").contains(QStringLiteral("остановлено"))) << Caption("sText1").toStdString();
  // Text 0 needs no comparison and text 1 was finished after the gate opened, so two of the 200
  // were made.
  EXPECT_EQ(Caption("sNum"), QStringLiteral("2/200"));
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(ProgressPageTest, ThePageShowsTheTextTheRunIsWorkingOn) {
  // Once text 0 is accepted the run waits until the page has taken every report so far, goes
  // on into text 1 at once and is held inside its comparison: the page must come to show
  // text 1 although no report follows.
  auto gate = std::make_shared<GateCheck>();
  // The page is looked up now, on the test's thread, and captured as a pointer, so the factory
  // does not search the widget tree while the run is going.
  Page()->SetUniquenessFactory([gate, page = Page()](const GenerateOptions& options) {
    struct Forward : UniquenessCheck {
      explicit Forward(int limit) : UniquenessCheck(limit) {}
      std::shared_ptr<GateCheck> g;
      ProgressPage* page;
      void SetFirst(std::string_view first) override {
        // The empty call is queued behind the reports already posted to the page, and the caller
        // sleeps until it has been executed, so those reports are handled by then. Qt would
        // deadlock if this were called on the page's own thread, so it must run on the worker. An
        // empty first text does not wait.
        if (!first.empty())
          QMetaObject::invokeMethod(
              page, [] {}, Qt::BlockingQueuedConnection);
      }
      int Compare(std::string_view t) override { return g->Compare(t); }
    };
    auto f = std::make_unique<Forward>(options.uniqueLimit);
    f->g = gate;
    f->page = page;
    return f;
  });
  form->State().config.UniqueCheck = 1;
  form->State().config.UniqueLimit = 50;
  form->SetTemplateText("$a");
  form->State().project.EditTags()->AddTag("a", "t0&t1&t2", 0);

  Find<QPushButton>("bGo")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, 30000));
  // Text 1 is the second of three, hence 2/3 while it is still held in its comparison. The sample
  // below stays on text 0.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Caption("sNum") == "2/3"; }, 5000)) << Caption("sNum").toStdString();
  EXPECT_EQ(Find<QPlainTextEdit>("eSample")->toPlainText(), QStringLiteral("t0\n"));
  gate->open.set_value();
  auto* ok = Find<QPushButton>("bOK");
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));
  EXPECT_EQ(Caption("sNum"), QStringLiteral("3/3"));
}

// Destroying the window has to end a run that is still busy, without leaving the worker behind and
// without letting it work through the remaining texts.
TEST_F(ProgressPageTest, ClosingTheWindowDuringARunEndsIt) {
  auto gate = std::make_shared<GateCheck>();
  Page()->SetUniquenessFactory([gate](const GenerateOptions& options) {
    struct Forward : UniquenessCheck {
      explicit Forward(int limit) : UniquenessCheck(limit) {}
      std::shared_ptr<GateCheck> g;
      void SetFirst(std::string_view) override {}
      int Compare(std::string_view t) override { return g->Compare(t); }
    };
    auto f = std::make_unique<Forward>(options.uniqueLimit);
    f->g = gate;
    return f;
  });
  form->State().config.UniqueCheck = 1;
  form->SetTemplateText("$a");
  form->State().project.EditTags()->AddTag("a", std::string(199, '&'), 0);
  Find<QPushButton>("bGo")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate->entered.load(); }, 30000));
  // form.reset() blocks this thread until the worker ends, so the gate has to be opened from
  // another one. The short sleep gives the reset time to ask for the stop first; were the gate
  // opened before that, the run could go on past text 1.
  std::thread opener([gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate->open.set_value();
  });
  form.reset();  // must wait for the worker, which stops after the text it is on
  opener.join();
  // At most text 0 and text 1, the one that was held. The folder belongs to the fixture, so it can
  // still be read after the window has gone.
  EXPECT_LE(std::distance(std::filesystem::directory_iterator(dir / "articles"), {}), 2);
}

TEST_F(ProgressPageTest, TextTooComplexToCheckEndsTheRunWithItsName) {
  // The markup comes from the data file and is the same in each text; "$a" is there to give the
  // run three texts.
  form->SetTemplateText(ReadAll(kData + "html_formatting_reopened_per_paragraph.html") + "$a");
  form->State().project.EditTags()->AddTag("a", "1&2&3", 0);
  form->State().config.UniqueCheck = 1;
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  // The message names text 0, so the very first text is already refused although there is nothing
  // yet to compare it with. Neither it nor a later text raises a second message.
  EXPECT_TRUE(platform.errors.shown[0].startsWith(QStringLiteral("Текст 0: разметка слишком сложна")))
      << platform.errors.shown[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir / "articles/0.txt"));
  QTest::mouseClick(Find<QPushButton>("bOK"), Qt::LeftButton);
  EXPECT_EQ(PageIndex(), 0);
}

// The window and the command line run the same generation: the same inputs and seed give
// the same files, byte for byte.
TEST_F(ProgressPageTest, WindowAndCommandLineWriteTheSameFiles) {
  // One way of running the generation, described for both sides: the fields set the window's
  // configuration, the flags tell the command line the same. The defaults stand for a plain run
  // over the gen_cli inputs.
  struct Mode {
    const char* what;
    bool html, oneFile, oneLine;
    std::vector<std::string> flags;
    int limit = -1;                 // the uniqueness check with this limit; off when negative
    bool againstAll = false;        // measured against every accepted text
    bool utf8 = false;              // UTF-8 inputs and output
    std::string input = "gen_cli";  // <input>_template.html, _tags.tag, _variants.txt
    size_t files = 6;               // 0: not counted
    int texts = 0;                  // "Сколько текстов"; 0: the longest list
    bool repeats = false;           // with texts: repeats allowed
  };
  // When a row changes, its fields and its flags must change together, or the two sides run
  // different jobs. The uniqueness flags are left out here because they are derived from limit
  // further down.
  const Mode modes[] = {
      {"html pages", true, false, false, {"--html"}},
      {"text files", false, false, false, {}},
      {"one file, one line", false, true, true, {"--one-file", "--one-line"}, -1, false, false, "gen_cli", 1},
      // text 2 repeats text 1 in other words (60%), text 4 text 0 (80%)
      {"against every accepted text",
       false,
       false,
       false,
       {"--against-all"},
       50,
       true,
       false,
       "against_all_repeats",
       4},
      {"UTF-8 html pages", true, false, false, {"--html", "--encoding", "utf-8"}, 50, false, true, "gen_cli", 0},
      {"UTF-8 one file", false, true, false, {"--one-file", "--encoding", "utf-8"}, 50, false, true, "gen_cli", 0},
      {"a number of texts, no repeats", false, false, false, {"--texts", "40"}, -1, false, false, "gen_cli", 40, 40},
      {"a number of texts, checked ahead", false, false, false, {"--texts", "30"}, 50, false, false, "gen_cli", 0, 30},
      {"a number of texts with repeats",
       true,
       false,
       false,
       {"--html", "--texts", "25", "--repeats"},
       -1,
       false,
       false,
       "gen_cli",
       25,
       25,
       true}};
  const uint64_t seed = 20240611;
  TempDir inputs;
  // The same template and tags as a Linux editor saves them.
  const fs::path utf8Template = inputs.Write("template.html", cp1251::ToUtf8(ReadAll(kData + "gen_cli_template.html")));
  const fs::path utf8Tags = inputs.Write("tags.tag", cp1251::ToUtf8(ReadAll(kData + "gen_cli_tags.tag")));
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    // Each side works in its own program folder with its own copy of the variants, so neither can
    // find or overwrite the other's output. The variants are copied unconverted even in the UTF-8
    // modes, where just the template and the tags are re-encoded.
    TempDir winDir, cliDir;
    for (TempDir* d : {&winDir, &cliDir})
      std::filesystem::copy_file(kData + m.input + "_variants.txt", *d / (m.input + "_variants.txt"));
    const std::string templ = m.utf8 ? utf8Template.string() : kData + m.input + "_template.html";
    const std::string tags = m.utf8 ? utf8Tags.string() : kData + m.input + "_tags.tag";

    // The previous window is destroyed once the new one has been built. MakeForm also empties the
    // recorded messages, which the check after the run relies on.
    form = MakeForm(winDir);
    form->LoadTemplateFile(templ);
    TagFileNotes notes;
    form->State().project.EditTags()->SetLines(LoadTagFile(tags, notes));
    EXPECT_EQ(notes.form.encoding, m.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251);
    // Whatever encoding the template was saved in, the window must hold the same text as from the
    // original data file. Without this, a difference in the output could come from loading rather
    // than from generating.
    EXPECT_EQ(form->TemplateText(), DecodeText(ReadAll(kData + m.input + "_template.html")).text);
    auto& cfg = form->State().config;
    cfg.SaveHtml = m.html;
    cfg.SaveOneFile = m.oneFile;
    cfg.OneLine = m.oneLine;
    cfg.FileEncoding = m.utf8;
    cfg.UniqueCheck = m.limit >= 0;
    cfg.AgainstAll = m.againstAll;
    // A negative limit in the table means the check is off; the configuration still gets an
    // ordinary 50 then, not the -1.
    cfg.UniqueLimit = m.limit >= 0 ? m.limit : 50;
    cfg.Lemmatize = 1;
    cfg.TextsWanted = m.texts;
    // The window stores the opposite of the command line's --repeats, so the value is inverted.
    cfg.NoRepeats = !m.repeats;
    // Seeded last, right before the run: anything drawn from the generator in between would shift
    // the sequence and the files would no longer match.
    form->State().rng.Seed(seed);
    ASSERT_TRUE(RunToEnd());
    // The message is evaluated only when the assertion fails, that is, when at least one error
    // exists, so taking the first element is valid here.
    ASSERT_TRUE(platform.errors.shown.empty()) << platform.errors.shown[0].toStdString();
    // The answer has to be queued before the click, because the click is what asks for a file
    // name. It is given without an extension on purpose.
    platform.dialogs.answers.push_back(QString::fromStdString((winDir / "report").string()));
    Find<QPushButton>("bSaveReport")->click();

    std::vector<std::string> args = {"multiply",
                                     "--template",
                                     templ,
                                     "--tags",
                                     tags,
                                     "--program-dir",
                                     cliDir.Dir(),
                                     "--seed",
                                     std::to_string(seed),
                                     "--report",
                                     (cliDir / "report.csv").string()};
    // The command line must be told explicitly that the check is off; merely leaving out the limit
    // would not state the same job as the window's setting.
    if (m.limit >= 0) args.insert(args.end(), {"--unique-limit", std::to_string(m.limit)});
    else args.push_back("--no-unique");
    args.insert(args.end(), m.flags.begin(), m.flags.end());
    CliResult out = RunCli(args);
    ASSERT_EQ(out.exitCode, 0) << out.output;
    // The report gets its extension when the name chosen has none.
    EXPECT_EQ(ReadAll(winDir / "report.csv"), ReadAll(cliDir / "report.csv"));

    std::set<std::string> winFiles, cliFiles;
    for (const auto& e : std::filesystem::directory_iterator(winDir / "articles")) winFiles.insert(e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(cliDir / "articles")) cliFiles.insert(e.path().filename());
    EXPECT_EQ(winFiles, cliFiles);
    // A row with 0 leaves the number open, as the uniqueness check may drop texts there. The other
    // rows pin it: 1 for a single file, 4 where two of six texts are dropped.
    if (m.files) {
      EXPECT_EQ(winFiles.size(), m.files);
    }
    // Two empty folders would compare equal and the loop below would check nothing, so at least
    // one file is demanded.
    EXPECT_FALSE(winFiles.empty());
    for (const std::string& name : winFiles)
      EXPECT_EQ(ReadAll(winDir / "articles" / name), ReadAll(cliDir / "articles" / name)) << name;
    // Equal files on both sides could still share the wrong encoding, so the first one is examined
    // by itself. It must also no longer declare the windows-1251 charset.
    if (m.utf8) {
      const std::string first = ReadAll(winDir / "articles" / (m.oneFile ? "articles.txt" : "0.html"));
      EXPECT_EQ(DetectTextForm(first), (TextForm{TextEncoding::Utf8, false}));
      EXPECT_EQ(first.find("charset=windows-1251"), std::string::npos);
    }
    form.reset();  // closes while its program folder still exists
  }
}

TEST_F(ProgressPageTest, CharactersWindows1251OutputLosesAreToldAfterTheRun) {
  dir.Write("rows.txt", "один\r\nдва ☃\r\n");
  // In the tag line this is a single backslash before the name, and the value is read from that
  // file in the program folder. Its two lines give two texts.
  form->State().project.EditTags()->SetLines({"r|||0|||\\rows.txt"});
  form->SetTemplateText("<p>$r</p>\r\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(ReadAll(dir / "articles/1.txt"), W("<p>два ?</p>\r\n\r\n"));
  // The run itself succeeds and the file is written with "?" in place of the snowman; the one
  // message reports the loss.
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(platform.errors.shown[0].toStdString(),
            "Файл «" + (dir / "articles/1.txt").string() +
                "» записан в Windows-1251; знаков, которых нет в этой кодировке, заменено на «?»: 1. "
                "Первый из них — «☃» (U+2603) в строке 1.");
}

namespace {

// Pixels of the given colours down the middle of a column.
int PixelsOf(const QImage& image, const QRect& column, std::initializer_list<QColor> colours) {
  int n = 0;
  const int x = column.center().x();
  // QRect::bottom() is the last row inside the rectangle, not the one after it, so the loop
  // includes it. Colours have to match exactly; a blended shade is not counted.
  for (int y = column.top(); y <= column.bottom(); ++y)
    n += std::find(colours.begin(), colours.end(), image.pixelColor(x, y)) != colours.end();
  return n;
}

}  // namespace

TEST(MatchHistogram, BarsStandForTheFigures) {
  std::vector<TextOutcome> outcomes;
  // Appends the same outcome several times, numbering each by its place in the list. The
  // percentages are the match with the first text and the highest match with an accepted one.
  auto add = [&](int first, int highest, bool written, int times) {
    for (int i = 0; i < times; ++i)
      outcomes.push_back(TextOutcome{static_cast<int32_t>(outcomes.size()), static_cast<int8_t>(first),
                                     static_cast<int8_t>(highest), written});
  };
  add(-1, -1, true, 1);  // the first text: never compared, not shown
  add(3, 12, true, 6);   // 10-14%
  add(4, 14, true, 2);
  add(40, 45, true, 12);   // 45-49%
  add(41, 50, true, 4);    // 50-54%, at the limit
  add(42, 51, false, 8);   // 50-54%, above it
  // 100 / 5 would give bin 20, one past the end, so a full match belongs in the last bin, 19.
  add(90, 100, false, 3);  // 95-100%
  for (bool againstAll : {true, false}) {
    SCOPED_TRACE(againstAll);
    const MatchHistogram::Figures f = MatchHistogram::Count(outcomes, 50, againstAll);
    std::array<int, MatchHistogram::kBins> written{}, dropped{};
    // Bins are 5% wide and filled by the highest match: 12 and 14 fall into bin 2 (6 + 2 = 8), 45
    // into bin 9, 50 and 51 both into bin 10, one written and one dropped.
    if (againstAll) {
      written[2] = 8, written[9] = 12, written[10] = 4, dropped[10] = 8, dropped[19] = 3;
    } else {
      // Here the match with the first text decides: 3 and 4 go to bin 0, 40 to 42 to bin 8 (12 + 4
      // written, 8 dropped), and 90 to bin 18.
      written[0] = 8, written[8] = 16, dropped[8] = 8, dropped[18] = 3;
    }
    EXPECT_EQ(f.written, written);
    EXPECT_EQ(f.dropped, dropped);

    MatchHistogram h;
    h.resize(640, 190);
    h.SetFigures(f);
    QImage image(h.size(), QImage::Format_RGB32);
    h.render(&image);
    // Each colour's height is its count on one scale, whose top is the tallest stack.
    const int plot = h.Plot().height();
    // The tallest stack sets the scale: 12 in bins 9 and 10 (4 + 8) against all texts, 16 + 8 = 24
    // in bin 8 against the first.
    const int most = againstAll ? 12 : 24;
    for (int b = 0; b < MatchHistogram::kBins; ++b) {
      SCOPED_TRACE(b);
      const int w = PixelsOf(image, h.Column(b), {MatchHistogram::WrittenColour()});
      // Dropped bars are drawn in two colours, so both have to be counted to get the height of the
      // bar.
      const int d = PixelsOf(image, h.Column(b), {MatchHistogram::DroppedColour(), MatchHistogram::DroppedGround()});
      // One pixel of tolerance covers rounding. With 8 texts of 12, for example, the bar should
      // fill two thirds of the plot.
      EXPECT_NEAR(w, written[b] * plot / most, 1);
      EXPECT_NEAR(d, dropped[b] * plot / most, 1);
      if (written[b] + dropped[b] == most) {
        EXPECT_NEAR(w + d, plot, 1);
      }
    }
    // The limit stands at 50% on the axis, where the bin of 50-54% begins, and nowhere near 51%.
    auto limitPixelsAt = [&](int percent) {
      const int x = h.Plot().left() + h.Plot().width() * percent / 100;
      int n = 0;
      for (int y = h.Plot().top(); y <= h.Plot().bottom(); ++y)
        n += image.pixelColor(x, y) == MatchHistogram::LimitColour();
      return n;
    };
    // 50 / 5 = 10, so the line lies on the left edge of column 10, away from the column centres
    // sampled above.
    EXPECT_EQ(h.LimitX(), h.Column(10).left());
    // A third of the height is enough to prove a line is there without demanding that it be
    // unbroken, while one percent further right not a single pixel may have its colour.
    EXPECT_GT(limitPixelsAt(50), h.Plot().height() / 3);
    EXPECT_EQ(limitPixelsAt(51), 0);
  }
}

// Written and dropped differ by a pattern, not by colour alone: a dropped bar holds pixels of
// two tones where a written one is even. A bar's tooltip tells its range and counts.
TEST(MatchHistogram, BarsDifferWithoutColourAndTellTheirCounts) {
  MatchHistogram::Figures f;
  f.limit = 50;
  // Bin 3 holds 5 + 2 = 7 and bin 19 holds 7, so both stacks reach the full height, which the
  // sampled areas below count on.
  f.written[3] = 5;
  f.dropped[3] = 2;
  f.dropped[19] = 7;
  MatchHistogram h;
  h.resize(640, 190);
  h.SetFigures(f);
  QImage image(h.size(), QImage::Format_RGB32);
  h.render(&image);
  // Collects the distinct lightness values in an area. Hue is ignored, so two colours of equal
  // lightness count as one, as they would for someone who cannot tell them apart.
  auto tones = [&](const QRect& r) {
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) seen.insert(QColor(image.pixel(x, y)).lightness());
    return seen.size();
  };
  // The margins keep borders and neighbouring columns out of the sample. In column 3 just the
  // lower half is taken, which lies within the written share of 5/7 at the foot of the stack.
  const QRect dropped = h.Column(19).adjusted(3, h.Plot().height() / 4, -3, -2);
  const QRect written = h.Column(3).adjusted(3, h.Plot().height() / 2, -3, -2);
  EXPECT_GE(tones(dropped), 2u);
  EXPECT_EQ(tones(written), 1u);

  const struct {
    int bin;
    QString tip;
  } rows[] = {{3, QStringLiteral("15–19%: приняты 5, отброшены 2")},
              {19, QStringLiteral("95–100%: приняты 0, отброшены 7")},
              {0, QStringLiteral("0–4%: приняты 0, отброшены 0")}};
  for (const auto& r : rows) EXPECT_EQ(h.ToolTipAt(h.Column(r.bin).center()), r.tip) << r.bin;
  EXPECT_EQ(h.ToolTipAt(QPoint(2, 2)), QString());  // the caption, not a bar

  // The tooltip comes with the pointer's rest, as the system asks for it.
  h.show();
  // The event is sent by hand, so the test need not move the pointer or wait for the system's
  // delay. It carries the position both in the widget and on the screen.
  QHelpEvent rest(QEvent::ToolTip, h.Column(19).center(), h.mapToGlobal(h.Column(19).center()));
  QApplication::sendEvent(&h, &rest);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("95–100%: приняты 0, отброшены 7"));
}

TEST_F(ProgressPageTest, AgainstEveryAcceptedTextThePageSaysSoAndShowsTheRun) {
  TempDir program;
  form = MakeForm(program);
  std::filesystem::copy_file(kData + "against_all_repeats_variants.txt", program / "against_all_repeats_variants.txt");
  form->SetTemplateText(DecodeText(ReadAll(kData + "against_all_repeats_template.html")).text);
  form->State().project.EditTags()->SetLines(ReadTagFile(kData + "against_all_repeats_tags.tag"));
  auto& cfg = form->State().config;
  cfg.UniqueCheck = 1;
  cfg.AgainstAll = 1;
  cfg.UniqueLimit = 50;
  form->State().rng.Seed(20240611);
  // isVisibleTo asks whether the widget would show if its window did. isVisible would be false for
  // any child of a window not yet shown, and so would prove nothing here.
  EXPECT_FALSE(Find<QWidget>("MatchHistogram")->isVisibleTo(form.get()));
  ASSERT_TRUE(RunToEnd());
  // Texts 2 and 4 repeat texts 1 and 0 (60% and 80%); text 5 matches text 1 by 14%.
  EXPECT_EQ(Caption("sUnik"), QStringLiteral("Процент уникализации текстов (сравнение со всеми принятыми): минимум "
                                             "совпадений - 0%, максимум совпадений - 14%"));
  EXPECT_EQ(Caption("sNumTexts"), QStringLiteral("Сгенерировано вариантов - 6, прошло проверку на уникальность (не "
                                                 "более 50% совпадений со всеми принятыми) - 4"));
  // Each row gives the number, the match with the first text, the highest match with an accepted
  // text, and whether it was written. Text 2 has 0 with the first yet 60 in all, so it is dropped
  // for repeating text 1. The 60 and 80 of dropped texts stay out of the caption's maximum of 14%.
  const std::vector<TextOutcome> want = {{0, -1, -1, true}, {1, 0, 0, true},    {2, 0, 60, false},
                                         {3, 0, 0, true},   {4, 80, 80, false}, {5, 0, 14, true}};
  EXPECT_EQ(Page()->Outcomes(), want);
  auto* histogram = Find<MatchHistogram>("MatchHistogram");
  form->show();
  EXPECT_TRUE(histogram->isVisible());
  EXPECT_TRUE(histogram->Shown().againstAll);
  // Texts 1 and 3 stand in bin 0 and text 5 in bin 2 (14 / 5); the dropped 60 and 80 land in bins
  // 12 and 16. Text 0 was never compared and is missing from the figures.
  EXPECT_EQ(histogram->Shown().written[0], 2);
  EXPECT_EQ(histogram->Shown().written[2], 1);
  EXPECT_EQ(histogram->Shown().dropped[12], 1);
  EXPECT_EQ(histogram->Shown().dropped[16], 1);

  // A report that cannot be written says why; Cancel writes nothing.
  platform.dialogs.answers = {QString::fromStdString((program / "missing" / "r.csv").string()), std::nullopt};
  Find<QPushButton>("bSaveReport")->click();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  Find<QPushButton>("bSaveReport")->click();
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(platform.dialogs.saveFilters, (std::vector<int>{4, 4}));  // the report's own dialog

  // With the check off there is nothing to picture, but a report still lists the texts.
  cfg.UniqueCheck = 0;
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(histogram->isVisible());
  EXPECT_TRUE(Find<QPushButton>("bSaveReport")->isVisible());
  EXPECT_EQ(Page()->Outcomes().size(), 6u);
  // The local program folder would be removed before the fixture's window is destroyed, so the
  // window is closed here. After this, cfg and histogram refer to nothing and must not be used.
  form.reset();
}

// A macro without a tag leaves every text the same: the figures above and the picture agree
// that all but the first match it fully and are dropped.
TEST_F(ProgressPageTest, SummaryAndPictureAgreeWhenEveryTextIsTheSame) {
  std::string variants;
  // Builds "v0&v1&...&v59", with no separator before the first value. The template does not use
  // this tag, yet its 60 values set the number of texts.
  for (int i = 0; i < 60; ++i) variants += (i ? "&v" : "v") + std::to_string(i);
  const struct {
    bool againstAll;
    // The two wordings differ because the comparison with the first text counts dropped texts in
    // its range, giving 100% twice, while the other takes its range from accepted texts and here
    // has none beyond the first.
    QString sUnik, sNumTexts;
  } rows[] = {
      {false,
       QStringLiteral("Процент уникализации текстов (сравнение с первым вариантом): минимум совпадений - 100%, "
                      "максимум совпадений - 100%"),
       QStringLiteral("Сгенерировано вариантов - 60, прошло проверку на уникальность (не более 50% совпадений с "
                      "первым вариантом) - 1")},
      {true,
       QStringLiteral("Процент уникализации текстов (сравнение со всеми принятыми): после первого текста ни один не "
                      "принят"),
       QStringLiteral("Сгенерировано вариантов - 60, прошло проверку на уникальность (не более 50% совпадений со "
                      "всеми принятыми) - 1")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.againstAll);
    form->SetTemplateText(std::string("Короткий текст про $nothing здесь."));
    form->State().project.EditTags()->SetLines({"other|||0|||" + variants});
    auto& cfg = form->State().config;
    cfg.UniqueCheck = 1;
    cfg.UniqueLimit = 50;
    cfg.AgainstAll = r.againstAll;
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Caption("sUnik"), r.sUnik);
    EXPECT_EQ(Caption("sNumTexts"), r.sNumTexts);
    const MatchHistogram::Figures& shown = Find<MatchHistogram>("MatchHistogram")->Shown();
    // 60 texts less the first, which is not compared, leave 59 full matches in the last bin in
    // both modes.
    EXPECT_EQ(shown.dropped[MatchHistogram::kBins - 1], 59);
    Find<QPushButton>("bOK")->click();
  }
}
