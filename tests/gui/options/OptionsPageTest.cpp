// SPDX-License-Identifier: MIT
// The options page: showing the record, applying and abandoning changes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <QToolButton>
#include <memory>
#include "gui/editor/TemplateEditor.h"

#include <QSpinBox>

#include "gui/Mainform.h"
#include "gui/options/OptionsPage.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

// Every test gets a new fixture, so a row or setting changed in one test does not carry over
// through the form. The form is declared last and so destroyed first, while the directory and the
// platform it was built from still exist.
class OptionsPageTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;

  void SetUp() override { form = std::make_unique<Tmainform>(platform.Get(), dir.Dir()); }

  // Looks through the whole object tree below the form for an object with both this name and this
  // type. A miss is recorded as a non-fatal failure and null is returned, so a caller that uses
  // the result directly relies on the control being there.
  template <typename T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Hands out the live record by reference, so tests can change settings behind the page's back. A
  // test that needs the old values must copy them first.
  TmyConfig& Config() { return form->State().config; }
  // Index 2 is the options page; Apply and Cancel are expected to lead back to 0.
  int Page() { return Find<QStackedWidget>("Pages")->currentIndex(); }
  void Open() { Find<QToolButton>("bOptions")->click(); }
  void Apply() { QTest::mouseClick(Find<QPushButton>("bApplyOptions"), Qt::LeftButton); }
  void Cancel() { QTest::mouseClick(Find<QPushButton>("bCancelOptions"), Qt::LeftButton); }
  // The characters the editor shows marked (bold or coloured), line by line.
  QStringList MarkedNames() {
    QStringList names;
    // Marks are read from the block layouts, not from the document's own character formats. A
    // range starts relative to its block, so it is cut from that block's text: in "$a x" a range
    // at 1 of length 1 gives "a".
    for (QTextBlock b = Find<QPlainTextEdit>("eText")->document()->begin(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& r : b.layout()->formats()) names << b.text().mid(r.start, r.length);
    return names;
  }
};

// Each check box and the setting it shows.
struct CheckRow {
  const char* name;
  // A pointer to member lets one row both read and write its setting in whichever record it is
  // applied to, the live one or a saved copy.
  uint8_t TmyConfig::*field;
};
const CheckRow kChecks[] = {{"bHighlight", &TmyConfig::Highlight},    {"bSaveOne", &TmyConfig::SaveOneFile},
                            {"bClearFiles", &TmyConfig::ClearFolder}, {"bOneLine", &TmyConfig::OneLine},
                            {"bSetHTML", &TmyConfig::SaveHtml},       {"bUnikCheck", &TmyConfig::UniqueCheck},
                            {"bCheckLemma", &TmyConfig::Lemmatize},   {"bUnikAll", &TmyConfig::AgainstAll}};

TEST_F(OptionsPageTest, ControlsCarryTheirNamesAndCaptions) {
  struct Row {
    const char* name;
    QString caption;
  };
  const Row groups[] = {{"GroupBox6", QString()},
                        {"GroupBox10", QStringLiteral(" Редактирование ")},
                        {"GroupBox4", QStringLiteral(" Параметры сохранения  текстов ")},
                        {"GroupBox7", QStringLiteral(" HTML ")},
                        {"GroupBox14", QStringLiteral(" Проверка уникальности ")}};
  for (const Row& r : groups)
    if (auto* g = Find<QGroupBox>(r.name)) {
      EXPECT_EQ(g->title(), r.caption) << r.name;
    }
  const Row texts[] = {
      {"bApplyOptions", QStringLiteral("Применить")},
      {"bCancelOptions", QStringLiteral("Отменить")},
      {"Label4", QStringLiteral("Символ разделителя (перед макросом)")},
      {"bHighlight",
       QStringLiteral("Подсвечивать макросы в тексте (может замедлить работу с текстами большого объема)")},
      {"bSaveOne", QStringLiteral("Сохранять все варианты в один файл (для дальнейшего импорта пакетом напр.)")},
      {"bClearFiles", QStringLiteral("Перед сохранением текстов очищать каталог")},
      {"bOneLine", QStringLiteral("Сохранять текст статьи одной строчкой (для сабмиттера напр.)")},
      {"bSetHTML", QStringLiteral("Сохранять в HTML (исп. теги $html-title, $html-desc, $html-keys, $html-footer)")},
      {"bUnikCheck",
       QStringLiteral("Делать сравнение текста с первым вариантом при генерации (значительно снизит её скорость)")},
      {"Label9", QStringLiteral("и не принимать варианты с процентом совпадений выше")},
      {"Label10", QStringLiteral("(предлагаю считать нормой 50%)")},
      {"bCheckLemma", QStringLiteral("Эмуляция лемматизации текстов")},
      {"bUnikAll", QStringLiteral("Сравнивать с каждым принятым текстом")}};
  for (const Row& r : texts) {
    QWidget* w = Find<QWidget>(r.name);
    if (!w) continue;
    QString text = w->property("text").toString();
    EXPECT_EQ(text, r.caption) << r.name;
  }
  auto* del = Find<QComboBox>("DelBox");
  EXPECT_FALSE(del->isEditable());
  ASSERT_EQ(del->count(), 4);
  EXPECT_EQ(del->itemText(0), "$");
  EXPECT_EQ(del->itemText(1), "*");
  EXPECT_EQ(del->itemText(2), "+");
  EXPECT_EQ(del->itemText(3), "%");
  EXPECT_NE(Find<NumberField>("eUnikVal"), nullptr);
}

TEST_F(OptionsPageTest, OpeningShowsTheRecord) {
  Open();
  EXPECT_EQ(Page(), 2);
  for (const CheckRow& r : kChecks) EXPECT_EQ(Find<QCheckBox>(r.name)->isChecked(), Config().*r.field != 0) << r.name;
  EXPECT_EQ(Find<NumberField>("eUnikVal")->text(), "50");
  EXPECT_EQ(Find<QComboBox>("DelBox")->currentIndex(), 0);

  Cancel();
  // The record is changed while the page is closed, so the second opening passes only if the
  // controls are filled again each time. Flipping every flag means a box left at its earlier state
  // is noticed.
  for (const CheckRow& r : kChecks) Config().*r.field = !(Config().*r.field);
  // A negative limit is shown as it stands, not clamped to a percentage range.
  Config().UniqueLimit = -7;
  Config().DelimiterIndex = 2;
  Open();
  for (const CheckRow& r : kChecks) EXPECT_EQ(Find<QCheckBox>(r.name)->isChecked(), Config().*r.field != 0) << r.name;
  EXPECT_EQ(Find<NumberField>("eUnikVal")->text(), "-7");
  EXPECT_EQ(Find<QComboBox>("DelBox")->currentIndex(), 2);
}

TEST_F(OptionsPageTest, ApplyStoresEveryControlAndSavesTheProfile) {
  Open();
  // A copy, since Config() refers to the record that Apply is about to change.
  TmyConfig before = Config();
  for (const CheckRow& r : kChecks) Find<QCheckBox>(r.name)->setChecked(!(before.*r.field));
  Find<NumberField>("eUnikVal")->SetText("65");
  Find<QComboBox>("DelBox")->setCurrentIndex(1);
  Apply();
  EXPECT_EQ(Page(), 0);
  // Flags are stored as exactly 0 or 1, the opposite of what they were.
  for (const CheckRow& r : kChecks) EXPECT_EQ(Config().*r.field, before.*r.field ? 0 : 1) << r.name;
  EXPECT_EQ(Config().UniqueLimit, 65);
  EXPECT_EQ(Config().DelimiterIndex, 1);
  EXPECT_EQ(Config().Delimiter, '*');
  EXPECT_EQ(ReadAll(dir / "profile.txt"),
            "3# 1\r\n5# 0\r\n6# 1\r\n7# 1\r\n8# 0\r\n9# 65\r\n"
            "10#378\r\n11#0\r\n12#100\r\n13#1\r\n14#0\r\n15#0\r\n17#1\r\n");
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(OptionsPageTest, ApplyRewritesEveryDelimiterInTheText) {
  form->SetTemplateText("$h1 costs $5\r\n*a +b %c");
  Open();
  Find<QComboBox>("DelBox")->setCurrentIndex(3);
  Apply();
  // Both '$' became '%', even the one in "$5" that is no macro, while '*' and '+' stay. The text
  // is read back with a line end after its last line, though it was set without one.
  EXPECT_EQ(form->TemplateText(), "%h1 costs %5\r\n*a +b %c\r\n");
  EXPECT_EQ(Config().Delimiter, '%');

  // Back to "*": only the characters of the delimiter in force change.
  Open();
  Find<QComboBox>("DelBox")->setCurrentIndex(1);
  Apply();
  // The "%c" that was in the text from the start is now indistinguishable from the converted ones,
  // so it turns into "*c" as well. Switching delimiters back therefore need not restore the
  // original text.
  EXPECT_EQ(form->TemplateText(), "*h1 costs *5\r\n*a +b *c\r\n");

  // Applying without a change leaves the text as it was.
  Open();
  Apply();
  EXPECT_EQ(form->TemplateText(), "*h1 costs *5\r\n*a +b *c\r\n");
  EXPECT_EQ(Config().DelimiterIndex, 1);
}

TEST_F(OptionsPageTest, ApplyMarksTheNewTextOnlyWhenHighlightingStaysOn) {
  // Replacing the text drops every mark; only the pass that follows marks it again.
  struct Row {
    bool highlight;
    int delimiter;
    QStringList marked;
  } rows[] = {
      {true, 0, {"a", "b"}},
      {false, 0, {}},
      {true, 3, {"a", "b"}},
      {false, 3, {}},
  };
  for (const Row& r : rows) {
    Config().Highlight = 1;
    Config().DelimiterIndex = 0;
    Config().Delimiter = '$';
    form->SetTemplateText("$a x\r\n$b");
    form->findChild<TemplateEditor*>("GroupBox2")->HighlightMacros();
    ASSERT_EQ(MarkedNames(), QStringList({"a", "b"}));
    Open();
    Find<QCheckBox>("bHighlight")->setChecked(r.highlight);
    Find<QComboBox>("DelBox")->setCurrentIndex(r.delimiter);
    Apply();
    EXPECT_EQ(MarkedNames(), r.marked) << r.highlight << " " << r.delimiter;
  }
}

TEST_F(OptionsPageTest, CancelStoresNothingAndReopeningShowsTheRecord) {
  form->SetTemplateText("$h1 costs $5");
  TmyConfig before = Config();
  Open();
  for (const CheckRow& r : kChecks) Find<QCheckBox>(r.name)->setChecked(!(before.*r.field));
  Find<NumberField>("eUnikVal")->SetText("99");
  Find<QComboBox>("DelBox")->setCurrentIndex(3);
  Cancel();
  EXPECT_EQ(Page(), 0);
  for (const CheckRow& r : kChecks) EXPECT_EQ(Config().*r.field, before.*r.field) << r.name;
  EXPECT_EQ(Config().UniqueLimit, before.UniqueLimit);
  EXPECT_EQ(Config().Delimiter, '$');
  EXPECT_EQ(form->TemplateText(), "$h1 costs $5\r\n");
  // Neither building the form nor opening and cancelling the page writes a profile; in these tests
  // it appears only after Apply.
  EXPECT_FALSE(std::filesystem::exists(dir / "profile.txt"));

  Open();
  // The controls were left at the abandoned values, such as "99" and index 3, so this holds only
  // if opening overwrites them from the record.
  for (const CheckRow& r : kChecks) EXPECT_EQ(Find<QCheckBox>(r.name)->isChecked(), before.*r.field != 0) << r.name;
  EXPECT_EQ(Find<NumberField>("eUnikVal")->text(), "50");
  EXPECT_EQ(Find<QComboBox>("DelBox")->currentIndex(), 0);
}

TEST_F(OptionsPageTest, AProfileThatCannotBeWrittenKeepsThePageOpenWithTheSettingsInForce) {
  // A directory under the profile's name makes writing a file there fail.
  std::filesystem::create_directory(dir / "profile.txt");
  Open();
  Find<QCheckBox>("bSetHTML")->setChecked(true);
  Apply();
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(Page(), 2);
  // The new value is in the record although saving failed, so a failed write does not roll the
  // settings back. The user sees one error and stays on the page.
  EXPECT_EQ(Config().SaveHtml, 1);
}

TEST_F(OptionsPageTest, LimitFieldReadsNonIntegersAsZeroAndSteps) {
  auto* field = Find<NumberField>("eUnikVal");
  struct Row {
    const char* text;
    int32_t value;
  };
  // Text that is not a whole 32-bit integer reads as 0 and is not clamped: 2147483648, one above
  // the maximum, gives 0, while -2147483648 still fits.
  for (const Row& r : {Row{"70", 70}, Row{"-3", -3}, Row{"+4", 4}, Row{"", 0}, Row{"-", 0}, Row{"1,5", 0},
                       Row{"2.5", 0}, Row{"2147483648", 0}, Row{"-2147483648", INT32_MIN}}) {
    field->SetText(r.text);
    EXPECT_EQ(field->Value(), r.value) << r.text;
  }
  field->SetText("1,5");
  // "1,5" reads as 0, so one step up gives 1, not 2 or 2,5.
  field->stepBy(1);
  EXPECT_EQ(field->text(), "1");
  field->SetValue(INT32_MAX);
  // Stepping up at the maximum stays there instead of overflowing.
  field->stepBy(1);
  EXPECT_EQ(field->Value(), INT32_MAX);
  field->SetValue(0);
  field->stepBy(-2);
  EXPECT_EQ(field->Value(), -2);

  // Keys other than digits, signs and separators do not reach the text.
  field->SetText("");
  field->setFocus();
  // Only single characters are filtered, so a text that is no number, like "12-,", can still be
  // typed. It reads as 0, which is why the Up key then gives "1".
  QTest::keyClicks(field, "a1b2-,");
  EXPECT_EQ(field->text(), "12-,");
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(field->text(), "1");
}

}  // namespace

TEST_F(OptionsPageTest, FileEncodingIsShownAppliedAndKeptInTheProfile) {
  Open();
  auto* box = Find<QComboBox>("EncodingBox");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "Windows-1251");
  EXPECT_EQ(box->itemText(1), "UTF-8");
  EXPECT_EQ(Find<QLabel>("LabelEncoding")->text(), QStringLiteral("Кодировка файлов"));
  EXPECT_EQ(box->currentIndex(), 0) << "Windows-1251 by default";

  box->setCurrentIndex(1);
  Apply();
  EXPECT_EQ(Config().OutputEncoding(), TextEncoding::Utf8);
  const std::string profile = ReadAll(dir / "profile.txt");
  EXPECT_TRUE(profile.ends_with("15#1\r\n16#1\r\n")) << profile;

  // Cancelled, a change is not kept; shown again, the page reads the record.
  Open();
  // The pointer taken at the first opening is still good, as the page's controls are reused and
  // not rebuilt.
  EXPECT_EQ(box->currentIndex(), 1);
  box->setCurrentIndex(0);
  Cancel();
  EXPECT_EQ(Config().FileEncoding, 1);
  Open();
  box->setCurrentIndex(0);
  Apply();
  EXPECT_EQ(ReadAll(dir / "profile.txt").find("16#"), std::string::npos);
  EXPECT_TRUE(platform.errors.shown.empty());
}

// Find Synonyms with morphology on the options page: the same setting as the editor's option,
// written to the profile only when on.
TEST_F(OptionsPageTest, TheMorphologyOptionIsShownAppliedAndSavedOnlyWhenOn) {
  Open();
  auto* box = Find<QCheckBox>("bSynMorph");
  ASSERT_NE(box, nullptr);
  // A child of a window that is not shown reports itself invisible, so visibility is required only
  // when the form itself is shown.
  EXPECT_TRUE(box->isVisible() || !form->isVisible());
  EXPECT_EQ(box->parentWidget()->objectName(), "GroupBox10");
  EXPECT_FALSE(box->toolTip().isEmpty());
  // Whether the box is enabled depends on the morphology data being present where the test runs.
  // Without it the test ends here, and the saving steps below run only with the data.
  if (!box->isEnabled()) {
    // Without the data: off, and the tooltip says why.
    EXPECT_FALSE(box->isChecked());
    EXPECT_NE(box->toolTip().indexOf(QStringLiteral("Морфологический словарь")), -1);
    return;
  }
  EXPECT_FALSE(box->isChecked());
  box->setChecked(true);
  Apply();
  EXPECT_EQ(Config().SynonymMorphology, 1);
  EXPECT_NE(ReadAll(dir / "profile.txt").find("20#1\r\n"), std::string::npos);
  Open();
  EXPECT_TRUE(Find<QCheckBox>("bSynMorph")->isChecked());
  Find<QCheckBox>("bSynMorph")->setChecked(false);
  Apply();
  // Apply writes the profile anew, so the line from the earlier save is gone once the option is
  // off.
  EXPECT_EQ(ReadAll(dir / "profile.txt").find("20#"), std::string::npos);
}

// "Сколько текстов" and "Без повторов": shown, applied, and written to the profile only when
// changed, so older versions, which skip keys they do not know, read the profile as before.
TEST_F(OptionsPageTest, TheNumberOfTextsAndNoRepeatsAreShownAppliedAndSavedOnlyWhenChanged) {
  Open();
  auto* texts = Find<QSpinBox>("eTexts");
  auto* noRepeats = Find<QCheckBox>("bNoRepeats");
  ASSERT_TRUE(texts && noRepeats);
  EXPECT_EQ(texts->parentWidget()->objectName(), "GroupBox4");
  EXPECT_EQ(texts->value(), 0);  // the longest list, as a run always wrote
  EXPECT_FALSE(texts->accessibleName().isEmpty());
  EXPECT_FALSE(noRepeats->accessibleName().isEmpty());
  EXPECT_EQ(noRepeats->text(), QStringLiteral("Без повторов"));
  EXPECT_TRUE(noRepeats->isChecked());
  EXPECT_FALSE(noRepeats->isEnabled());  // repeats only matter with a number asked for

  texts->setValue(12);
  EXPECT_TRUE(noRepeats->isEnabled());
  Apply();
  EXPECT_EQ(Config().TextsWanted, 12);
  EXPECT_EQ(Config().NoRepeats, 1);
  std::string profile = ReadAll(dir / "profile.txt");
  EXPECT_NE(profile.find("21#12\r\n"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("22#"), std::string::npos) << profile;

  Open();
  EXPECT_EQ(Find<QSpinBox>("eTexts")->value(), 12);
  Find<QCheckBox>("bNoRepeats")->setChecked(false);
  Apply();
  EXPECT_EQ(Config().NoRepeats, 0);
  EXPECT_NE(ReadAll(dir / "profile.txt").find("22#0\r\n"), std::string::npos);

  Open();
  Find<QSpinBox>("eTexts")->setValue(0);
  Find<QCheckBox>("bNoRepeats")->setChecked(true);
  Apply();
  profile = ReadAll(dir / "profile.txt");
  EXPECT_EQ(profile.find("21#"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("22#"), std::string::npos) << profile;
}
