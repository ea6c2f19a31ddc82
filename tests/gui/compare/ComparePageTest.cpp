// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "gui/Mainform.h"
#include "gui/compare/ComparePage.h"
#include "support/FakePlatform.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The tests compare this text character for character with what sComp shows, both for the page
// alone and inside the main window.
const QString kHint = QStringLiteral(
    "Сначала не помешает загрузить тексты, которые будем сравнивать! И им надо быть более, чем из 10 слов.");

// Only "%1" is a placeholder here, and the last percent sign stays as it is: Result(9) ends in ":
// 9%".
QString Result(int p) { return QStringLiteral("Процент совпадений в текстах: %1%").arg(p); }

// The page is tested without the main window around it. Widgets are found by object name, and
// files reach the page through the fake platform's queued dialog answers.
class ComparePageTest : public ::testing::Test {
 protected:
  // No main window sizes the page here, so the width goes to FitMemos by hand. The same 1004 is
  // what StartState derives the memo widths from.
  void SetUp() override {
    page.resize(1004, 700);
    page.FitMemos(1004);
    page.show();
  }
  // Finds a child widget by object name. A wrong name is recorded as a failure and gives null, and
  // since the callers use the pointer at once, each name must exist on the page.
  template <class T>
  T* Get(const char* name) {
    T* w = page.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
  QPlainTextEdit* Memo(int i) { return Get<QPlainTextEdit>(i == 1 ? "Memo1" : "Memo2"); }
  // The answer must be queued before the click, because the page asks for the file while it
  // handles the click. With an empty queue the same click counts as Cancel.
  void Load(int memo, const std::filesystem::path& file) {
    platform.dialogs.answers.push_back(QString::fromStdString(file.string()));
    Click(memo == 1 ? "bLoad1" : "bLoad2");
  }
  // Returns whatever sComp shows after the click. A comparison that fails leaves the label alone,
  // so a test that must tell the two apart first puts a text of its own there.
  QString Compare() {
    Click("bCompare");
    return Get<QLabel>("sComp")->text();
  }

  // The order of these members matters: p is taken from platform and page is built from p.
  // Destruction runs backwards, so the page goes before the platform it was built on.
  TempDir dir;
  FakePlatform platform;
  Platform p = platform.Get();
  ComparePage page{p};
};

TEST_F(ComparePageTest, StartState) {
  EXPECT_EQ(page.objectName(), "TabSheet6");
  EXPECT_EQ(Get<QGroupBox>("GroupBox12")->height(), 73);
  EXPECT_EQ(Get<QGroupBox>("GroupBox13")->height(), 71);
  EXPECT_TRUE(Get<QLabel>("Label8")->text().startsWith(QStringLiteral("Сравнение двух текстов методом шинглов")));
  EXPECT_EQ(Get<QPushButton>("bLoad1")->text(), QStringLiteral("Загрузить текст 1"));
  EXPECT_EQ(Get<QPushButton>("bLoad2")->text(), QStringLiteral("Загрузить текст 2"));
  EXPECT_EQ(Get<QPushButton>("bCompare")->text(), QStringLiteral("Сравнить"));
  EXPECT_EQ(Get<QCheckBox>("bStops")->text(), QStringLiteral("Отбрасывать стоп-слова"));
  EXPECT_FALSE(Get<QCheckBox>("bStops")->isChecked());
  EXPECT_EQ(Get<QCheckBox>("bLemma")->text(), QStringLiteral("Эмулировать лемматизацию"));
  EXPECT_TRUE(Get<QCheckBox>("bLemma")->isChecked());
  EXPECT_TRUE(Memo(1)->toPlainText().isEmpty());
  EXPECT_TRUE(Memo(2)->toPlainText().isEmpty());
  EXPECT_TRUE(Get<QLabel>("sComp")->text().isEmpty());
  EXPECT_EQ(Get<QLabel>("sComp")->font().pixelSize(), 19);
  // the memos stand side by side, each (1004 - 4) / 2 wide
  EXPECT_EQ(Memo(1)->width(), 500);
  EXPECT_EQ(Memo(2)->width(), 500);
  EXPECT_LT(Memo(1)->x(), Memo(2)->x());
}

TEST_F(ComparePageTest, HintWhenAFieldIsEmpty) {
  const struct { QString left, right; } rows[] = {{"", ""}, {"один два", ""}, {"", "один два"}};
  for (const auto& r : rows) {
    Memo(1)->setPlainText(r.left);
    Memo(2)->setPlainText(r.right);
    // Each row expects the same hint, so without this text a hint left by the row before would
    // pass for a new one.
    Get<QLabel>("sComp")->setText("before");
    EXPECT_EQ(Compare(), kHint) << r.left.toStdString() << "|" << r.right.toStdString();
  }
  // whatever the check boxes say
  Get<QCheckBox>("bStops")->setChecked(true);
  Get<QCheckBox>("bLemma")->setChecked(false);
  EXPECT_EQ(Compare(), kHint);
}

TEST_F(ComparePageTest, ComparesTheFieldsWithTheCheckBoxes) {
  std::string eleven, twentyOne;
  // The first eleven words, w0 to w10, go to one string and w11 to w20 to the other. The next line
  // puts the eleven in front, so the longer text holds w0 to w20 and begins with the whole shorter
  // one.
  for (int i = 0; i < 21; ++i) (i < 11 ? eleven : twentyOne) += "w" + std::to_string(i) + " ";
  twentyOne = eleven + twentyOne;
  const struct {
    QString left, right;
    // The check box states for the row. With stops on, "на", "и" and "в" drop out and the two
    // "дом" texts agree, 100 instead of 0. With lemma on, "размножение статей" equals "размножать
    // стадо"; with it off the result is 0.
    bool stops, lemma;
    // The percentage is taken from the left text, so swapping the fields changes it. By the count
    // used below, 107 words giving 97 shingles, eleven words make 1 shingle and twenty-one make
    // 11: all of 1 is 100, but 1 of 11 is 9.
    int expected;
  } rows[] = {
      {" ", "\n", false, true, 100},  // not empty: no words on either side
      {QString::fromStdString(eleven), QString::fromStdString(twentyOne), false, true, 100},
      {QString::fromStdString(twentyOne), QString::fromStdString(eleven), false, true, 9},
      {"Дом на холме и в лесу", "дом холме лесу", false, true, 0},
      {"Дом на холме и в лесу", "дом холме лесу", true, true, 100},
      {"размножение статей", "размножать стадо", false, true, 100},
      {"размножение статей", "размножать стадо", false, false, 0},
      // a line break of the markup joins two words; one of the field's own lines does not
      {"<p>Заголовок</p>\n<p>Текст</p>", "заголовоктекст", false, false, 100},
      {"Заголовок\nТекст", "заголовок текст", false, false, 100},
  };
  for (const auto& r : rows) {
    Memo(1)->setPlainText(r.left);
    Memo(2)->setPlainText(r.right);
    Get<QCheckBox>("bStops")->setChecked(r.stops);
    Get<QCheckBox>("bLemma")->setChecked(r.lemma);
    EXPECT_EQ(Compare(), Result(r.expected)) << r.left.toStdString() << "|" << r.right.toStdString();
  }
}

// A file of a line break, or of a space, is a field that is not empty: the comparison runs.
TEST_F(ComparePageTest, AFileOfALineBreakIsNoEmptyField) {
  const std::string data = SCX_TEST_DATA;
  // One space is the smallest text that has no words and yet is not empty.
  const auto space = dir.Write("space.txt", " ");
  const struct {
    std::filesystem::path left, right;
  } rows[] = {{data + "/compare_only_line_break.txt", data + "/compare_only_line_break.txt"},
              {data + "/compare_only_line_break.txt", space}};
  for (const auto& r : rows) {
    Load(1, r.left);
    Load(2, r.right);
    // Neither side has any words, which counts as full agreement, as in the first row of the test
    // above. The hint would mean that the page had trimmed the text before looking whether it was
    // empty.
    EXPECT_EQ(Compare(), Result(100)) << r.left << " " << r.right;
  }
}

TEST_F(ComparePageTest, LoadingReplacesTheFieldsText) {
  // The file mixes three line endings: CR LF, a lone CR and a lone LF. Each must become one line
  // of the field, and the break at the very end must not add an empty fifth line.
  auto file = dir.Write("text.txt", W("Первая строка\r\nвторая\rтретья\nчетвёртая\r\n"));
  Memo(1)->setPlainText("старый текст");
  Load(1, file);
  EXPECT_EQ(Memo(1)->toPlainText(), QStringLiteral("Первая строка\nвторая\nтретья\nчетвёртая"));
  EXPECT_TRUE(Memo(2)->toPlainText().isEmpty());
  Load(2, file);
  EXPECT_EQ(Memo(2)->toPlainText(), Memo(1)->toPlainText());
  // the shared dialog keeps the filter the last command chose
  EXPECT_EQ(platform.dialogs.openFilters, (std::vector<int>{0, 0}));
  // Loading a good file reports nothing.
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(ComparePageTest, CancelOrAFailedLoadKeepsTheText) {
  Memo(1)->setPlainText("мой текст");
  Click("bLoad1");  // no answer queued: Cancel
  EXPECT_EQ(Memo(1)->toPlainText(), "мой текст");
  EXPECT_TRUE(platform.errors.shown.empty());

  // The error has to name the file, and the field must not be emptied before the read has
  // succeeded.
  Load(1, dir / "missing.txt");
  EXPECT_EQ(Memo(1)->toPlainText(), "мой текст");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("missing.txt")) << platform.errors.shown[0].toStdString();

  Load(1, dir.Path());  // a folder cannot be read as a text
  EXPECT_EQ(Memo(1)->toPlainText(), "мой текст");
  // The list of errors is not cleared between the loads, so the second entry belongs to the
  // folder.
  EXPECT_EQ(platform.errors.shown.size(), 2u);
}

TEST_F(ComparePageTest, MarkupTooComplexToParseIsNamedAndKeepsTheResult) {
  const std::string data = SCX_TEST_DATA;
  // The difficult page is tried in each field, because the message must name the one it came from.
  for (int bad : {1, 2}) {
    SCOPED_TRACE(bad);
    // The fake keeps its errors from pass to pass; clearing them lets the count of one below speak
    // for this pass alone.
    platform.errors.shown.clear();
    Load(bad, data + "/html_formatting_reopened_per_paragraph.html");
    // 3 - bad is the other field: 2 for 1, and 1 for 2. On the second pass this load also replaces
    // the difficult text that the first pass left in field 1.
    Load(3 - bad, data + "/similarity_article.html");
    Get<QLabel>("sComp")->setText("before");
    // A comparison that cannot be carried out leaves the earlier result standing and reports
    // through the error list instead.
    EXPECT_EQ(Compare(), "before");
    ASSERT_EQ(platform.errors.shown.size(), 1u);
    EXPECT_TRUE(platform.errors.shown[0].startsWith(QStringLiteral("Текст %1: разметка слишком сложна").arg(bad)))
        << platform.errors.shown[0].toStdString();
  }
}

TEST_F(ComparePageTest, PageAndCommandLineAgreeOnFiles) {
  const std::string data = SCX_TEST_DATA;
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {
      {"similarity_article.html", "similarity_article_rewritten.html"},
      {"similarity_article_rewritten.html", "similarity_article.html"},
      {"similarity_107_words.txt", "similarity_107_words.txt"},
      {"similarity_107_words.txt", "similarity_article.html"},
      // a no-break space on a line of its own keeps the words beside it apart
      {"similarity_nbsp_between_blocks.html", "similarity_two_words.txt"},
  };
  for (const auto& pair : pairs) {
    const std::string a = data + "/" + pair.a, b = data + "/" + pair.b;
    Load(1, a);
    Load(2, b);
    // Two bits cover the four settings of the check boxes: bit 0 is stops and bit 1 is lemma, so 0
    // is neither and 3 is both. The loaded texts stay in the fields for all four.
    for (int flags = 0; flags < 4; ++flags) {
      bool stops = flags & 1, lemma = flags & 2;
      Get<QCheckBox>("bStops")->setChecked(stops);
      Get<QCheckBox>("bLemma")->setChecked(lemma);
      std::vector<std::string> args = {"compare", a, b};
      if (stops) args.push_back("--stops");
      // The command line lemmatizes unless told not to, so the switch goes with the cleared box.
      // Flags 2 therefore passes no switch at all, and flags 1 passes both.
      if (!lemma) args.push_back("--no-lemma");
      CliResult cli = RunCli(args);
      // These two checks stop the test before std::stoi, which throws when it is given an empty
      // output.
      ASSERT_EQ(cli.exitCode, 0) << cli.err;
      ASSERT_FALSE(cli.out.empty());
      // std::stoi reads the leading digits and ignores the line end after them, so "100\n" gives
      // 100.
      EXPECT_EQ(Compare(), Result(std::stoi(cli.out))) << pair.a << " " << pair.b << " flags " << flags;
    }
  }
  // Agreement with the command line would also hold if both gave the same wrong number, so two
  // pairs are checked against a fixed percentage too.
  Load(1, data + "/similarity_nbsp_between_blocks.html");
  Load(2, data + "/similarity_two_words.txt");
  EXPECT_EQ(Compare(), Result(100));
  // 97 shingles, all of them matching
  Load(1, data + "/similarity_107_words.txt");
  Load(2, data + "/similarity_107_words.txt");
  EXPECT_EQ(Compare(), Result(100));
  EXPECT_TRUE(platform.errors.shown.empty());
}

// The hint is longer than the window is wide; it wraps inside its group instead of widening
// the window, and is read whole.
TEST(ComparePageInWindow, TheHintKeepsTheWindowAtItsWidth) {
  TempDir dir;
  FakePlatform platform;
  Tmainform form(platform.Get(), dir.Dir());
  form.resize(994, 810);
  form.show();
  // Tab 1 holds the comparison page. Its fields are still empty, so the click brings up the hint.
  form.findChild<QTabWidget*>("Page1")->setCurrentIndex(1);
  QTest::mouseClick(form.findChild<QPushButton*>("bCompare"), Qt::LeftButton);
  // Lets the layout work caused by the new text finish before anything is measured.
  QApplication::processEvents();
  auto* comp = form.findChild<QLabel*>("sComp");
  ASSERT_EQ(comp->text(), kHint);
  // A label that did not wrap would raise the window's minimum width above 994, and the window
  // would have to grow.
  EXPECT_LE(form.minimumSizeHint().width(), 994);
  EXPECT_EQ(form.width(), 994);
  // The height that the wrapped text needs at the label's present width must fit the height it
  // has, or lines would be cut off.
  EXPECT_LE(comp->heightForWidth(comp->width()), comp->height());
}

TEST(ComparePageInWindow, MemosFollowTheWindowWidthBothWays) {
  TempDir dir;
  FakePlatform platform;
  Tmainform form(platform.Get(), dir.Dir());
  form.show();
  // Growing and then shrinking again: the memos must not hold the window at its widest.
  for (int width : {1004, 1200, 800}) {
    form.resize(width, 810);
    // A window system may apply a new size later, so the test waits up to two seconds for it
    // before it measures the memos.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == width; }, 2000)) << width;
    for (const char* name : {"Memo1", "Memo2"}) {
      auto* memo = form.findChild<QPlainTextEdit*>(name);
      ASSERT_NE(memo, nullptr) << name;
      // The memos share the width less 4 pixels: 500 each at 1004, 598 at 1200 and 398 at 800.
      EXPECT_EQ(memo->width(), (width - 4) / 2) << name << " at " << width;
    }
  }
}

}  // namespace

TEST_F(ComparePageTest, Utf8TextsCompareAsTheirWindows1251Form) {
  const std::string data = SCX_TEST_DATA;
  // The real page in UTF-8 and the same page converted to Windows-1251 are one text.
  const auto converted =
      dir.Write("cp1251.html", ToCp1251(DecodeText(ReadAll(data + "/utf8_gimp_help_page.html")).text));
  Load(1, data + "/utf8_gimp_help_page.html");
  Load(2, converted);
  EXPECT_EQ(Memo(1)->toPlainText(), Memo(2)->toPlainText());
  // Two fields that were garbled alike would still be equal, so a known Russian heading is looked
  // for as well.
  EXPECT_NE(Memo(1)->toPlainText().indexOf(QStringLiteral("Фильтры художественного оформления")), -1);
  EXPECT_EQ(Compare(), Result(100));
  CliResult cli = RunCli({"compare", data + "/utf8_gimp_help_page.html", converted.string()});
  EXPECT_EQ(cli.out, "100\n");
  EXPECT_TRUE(platform.errors.shown.empty());

  // A character without a Windows-1251 form is kept in the field without a word, and compares
  // as the "?" it is in the comparison's own form.
  Load(1, data + "/utf8_gimp_help_arrow_on_line_44.html");
  EXPECT_NE(Memo(1)->toPlainText().indexOf(QStringLiteral("Файл</span> → <span")), -1);
  EXPECT_TRUE(platform.errors.shown.empty());
  const auto question =
      dir.Write("question.html", ToCp1251(DecodeText(ReadAll(data + "/utf8_gimp_help_arrow_on_line_44.html")).text));
  // The fields now differ, an arrow in the first and "?" in the second, and still the result must
  // be 100.
  Load(2, question);
  EXPECT_EQ(Compare(), Result(100));
}
