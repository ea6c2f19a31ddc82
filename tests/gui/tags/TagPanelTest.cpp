// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <memory>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "gui/tags/TagPanel.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

const QString kWrongFile = QString::fromUtf8(
    "Программой был загружен неверный файл с макросами. Либо Вы пытаетесь открыть простой текстовый файл "
    "вместо файла с вариантами. Либо в прошлый раз Вы в файл с макросами сохранили что-то еще, возможно "
    "текст и сейчас программа пыталась открыть его.");

std::string Data(const char* name) { return std::string(SCX_TEST_DATA) + "/" + name; }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Answers what the panel asks of the window, for a panel on its own.
class FakeWorkspace : public Workspace {
 public:
  // Kept in order of arrival, so a test can count the errors the panel handed to its window.
  std::vector<std::string> errors;
  void ShowPage(Page) override {}
  void ShowError(const std::string& message) override { errors.push_back(message); }
};

}  // namespace

// Fixture holding one running window. Members are destroyed in reverse order, so form, declared
// last, goes while the fake platform and the temporary folder it was built on still exist. Keep it
// last when adding members.
class TagPanelTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;

  // The window is shown because the tests click at cell rectangles, move the focus and read
  // positions, which need laid-out, visible widgets.
  void SetUp() override {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    form->show();
  }

  // Looks a control up by its Qt object name, so renaming a control in the GUI breaks tests at run
  // time, not at compile time. ADD_FAILURE is used because the fatal assertions cannot be used in
  // a function that returns a value; it records the missing name and the caller receives null.
  template <class T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
  }
  TagPanel* Panel() { return Find<TagPanel>("GroupBox3"); }
  QLineEdit* Key() { return Find<QLineEdit>("eKey"); }
  QLineEdit* Value() { return Find<QLineEdit>("eValue"); }
  QComboBox* Variant() { return Find<QComboBox>("eVariant"); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QTableWidget* Table() { return Find<QTableWidget>("eTemplates"); }
  AppState& State() { return form->State(); }

  // The table as tag lines: "name|||order|||variants" per row.
  QStringList Rows() {
    QStringList rows;
    QTableWidget* t = Table();
    for (int r = 0; r < t->rowCount(); ++r) {
      QStringList cells;
      // A cell without an item reads as empty text. A wholly blank row therefore becomes "||||||":
      // three empty cells joined by two separators.
      for (int c = 0; c < 3; ++c) cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
      rows << cells.join(QStringLiteral("|||"));
    }
    return rows;
  }
  // The selected tag row, 1-based, 0 for none; the highlighted rows must agree with it.
  int Selected() {
    QTableWidget* t = Table();
    QModelIndexList sel = t->selectionModel()->selectedRows();
    int current = t->currentRow() < 0 ? 0 : t->currentRow() + 1;
    // Qt keeps the current row and the highlighted rows apart, so one can move without the other.
    // With current row 2 this expects exactly one highlighted row, also index 2, and returns 3;
    // with no current row it expects no highlight and returns 0.
    EXPECT_EQ(sel.size(), current ? 1 : 0);
    if (current && sel.size() == 1) {
      EXPECT_EQ(sel[0].row() + 1, current);
    }
    return current;
  }
  // Reads the lines from the project model, not from the table, so comparing it with Rows() shows
  // whether the table has followed the store.
  QStringList Store() {
    QStringList lines;
    for (const auto& l : State().project.Tags().Lines()) lines << QFromText(l);
    return lines;
  }
  QStringList Errors() { return QStringList(platform.errors.shown.begin(), platform.errors.shown.end()); }

  void Press(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  // Takes a 1-based row and clicks its variants cell, column 2. The cell is scrolled into view
  // first because visualRect gives viewport coordinates, and a point outside the viewport would
  // hit nothing. This may move the table sideways, so tests about the scroll position need their
  // own click.
  void ClickRow(int row) {
    QTableWidget* t = Table();
    QModelIndex index = t->model()->index(row - 1, 2);
    t->scrollTo(index);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(index).center());
  }
  // Clears the field first and then sends one key at a time, so the panel reacts to the empty name
  // and to each prefix on the way: typing "nov" passes through "n" and "no". A prefix that is
  // itself a tag name would load that tag.
  void TypeKey(const QString& text) {
    Key()->clear();
    Type(Key(), text);
  }
  // keyClicks knows ASCII only; Cyrillic letters go as key events carrying their text.
  static void Type(QWidget* w, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 128) QTest::keyClick(w, c.toLatin1());
      else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  // The answer has to be queued before the click, since the dialog takes it while the click is
  // being handled. A press with no answer queued counts as a cancelled dialog.
  void Load(const std::string& path) {
    platform.dialogs.answers.push_back(QString::fromStdString(path));
    Press("bTempLoad");
  }
  void ExpectFields(const QString& key, const QString& value, int order) {
    EXPECT_EQ(Key()->text(), key);
    EXPECT_EQ(Value()->text(), value);
    EXPECT_EQ(Variant()->currentIndex(), order);
  }
};

TEST_F(TagPanelTest, ControlsCaptionsAndColours) {
  EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("Варианты через \"&\" или имя файла с вариантами:"));
  QString label2 = Find<QLabel>("Label2")->text();
  EXPECT_TRUE(label2.startsWith(Q("имя метки:  "))) << label2.toStdString();
  EXPECT_TRUE(label2.endsWith(Q("  алгоритм подстановки:"))) << label2.toStdString();
  EXPECT_EQ(Value()->maxLength(), 255);
  ASSERT_EQ(Variant()->count(), 2);
  EXPECT_EQ(Variant()->itemText(0), Q("Последовательно"));
  EXPECT_EQ(Variant()->itemText(1), Q("Случайно"));
  EXPECT_FALSE(Variant()->isEditable());
  EXPECT_EQ(Button("bDelTag")->text(), Q("Удалить"));
  EXPECT_EQ(Button("bTagFile")->text(), Q("Файл.."));
  EXPECT_EQ(Button("bTempClear")->text(), Q("Очистить"));
  EXPECT_EQ(Button("bTempLoad")->text(), Q("Загрузить"));
  EXPECT_EQ(Button("bTempSave")->text(), Q("Сохранить"));
  EXPECT_EQ(Button("bGo")->text(), Q("Размножить"));
  EXPECT_EQ(Button("bTempClear")->parent(), Find<QGroupBox>("GroupBox9"));
  EXPECT_EQ(Button("bGo")->parent(), Find<QGroupBox>("GroupBox8"));

  QTableWidget* t = Table();
  ASSERT_EQ(t->columnCount(), 3);
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), Q("метка"));
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QString());
  EXPECT_EQ(t->horizontalHeaderItem(2)->text(), Q("варианты"));
  EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 16);
  const QColor moneyGreen(192, 220, 192);
  // The element type is spelled out because the four pointers have different types and no common
  // one would be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{Value(), Key(), Variant(), t})
    EXPECT_EQ(w->palette().color(QPalette::Base), moneyGreen) << w->objectName().toStdString();

  // The buttons of one row, left to right, under the fields.
  EXPECT_LT(Button("bDelTag")->x(), Button("bTagFile")->x());
  EXPECT_LT(Button("bTagFile")->x(), Button("bApplyTag")->x());
  EXPECT_GT(Button("bDelTag")->y(), Key()->y());

  // After start-up: the sample's tags, the first one loaded, every command enabled.
  EXPECT_EQ(Rows(),
            QStringList({Q("h1|||0|||Статей&Текстов"), Q("1|||0|||сделана&создана&предназначена"),
                         Q("2|||0|||размножения&генерации"), Q("3|||0|||текста&статей&информационных материалов")}));
  EXPECT_EQ(Selected(), 1);
  ExpectFields(Q("h1"), Q("Статей&Текстов"), 0);
  EXPECT_EQ(State().project.SelectedTag(), 0);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Применить"));
  for (const char* b : {"bApplyTag", "bDelTag", "bTempClear", "bTempLoad", "bTempSave", "bGo"})
    EXPECT_TRUE(Button(b)->isEnabled()) << b;
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TagPanelTest, TypingANameWithCapitalsLoadsTheStoredTag) {
  ClickRow(3);
  ExpectFields(Q("2"), Q("размножения&генерации"), 0);
  // SelectedTag() counts from 0 while Selected() and ClickRow() count from 1, so table row 3 is
  // tag 2.
  EXPECT_EQ(State().project.SelectedTag(), 2);

  TypeKey(Q("H"));
  // No tag is called "h", so the button offers to add and deletion is off, yet the table still
  // highlights the row clicked before.
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));
  EXPECT_FALSE(Button("bDelTag")->isEnabled());
  EXPECT_TRUE(Button("bApplyTag")->isEnabled());
  EXPECT_EQ(Selected(), 3);

  // The field now holds "H1". The lookup uses the lower-case name and finds "h1", so row 1 is
  // selected and the key field itself is rewritten to the stored spelling.
  Type(Key(), Q("1"));
  EXPECT_EQ(Selected(), 1);
  ExpectFields(Q("h1"), Q("Статей&Текстов"), 0);
  EXPECT_EQ(State().project.SelectedTag(), 0);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Применить"));
  EXPECT_TRUE(Button("bDelTag")->isEnabled());
}

TEST_F(TagPanelTest, TypingAnExistingNameOverwritesTypedVariants) {
  ClickRow(1);
  TypeKey(Q("nov"));
  Value()->setText(Q("мои&варианты"));
  // The variants typed for "nov" were not applied. Reaching the name of a stored tag loads that
  // tag's own variants over them.
  TypeKey(Q("3"));
  ExpectFields(Q("3"), Q("текста&статей&информационных материалов"), 0);
  EXPECT_EQ(Selected(), 4);
}

TEST_F(TagPanelTest, ApplyAppendsANewTagAndReplacesAnExistingOneInPlace) {
  TypeKey(Q("Новый"));
  Value()->setText(Q("а&Б"));
  Variant()->setFocus();
  QTest::keyClick(Variant(), Qt::Key_Down);  // the user picks "Случайно"
  ASSERT_EQ(Variant()->currentIndex(), 1);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));
  Press("bApplyTag");
  ASSERT_EQ(Rows().size(), 5);
  // The name is stored in lower case while the variants keep their capitals: "Новый" becomes
  // "новый", but "а&Б" stays as typed.
  EXPECT_EQ(Rows()[4], Q("новый|||1|||а&Б"));
  EXPECT_EQ(Selected(), 5);
  ExpectFields(Q("новый"), Q("а&Б"), 1);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Применить"));
  EXPECT_TRUE(Button("bDelTag")->isEnabled());

  // Changing the order alone stores nothing until applied.
  ClickRow(2);
  Variant()->setFocus();
  QTest::keyClick(Variant(), Qt::Key_Down);
  EXPECT_EQ(Rows()[1], Q("1|||0|||сделана&создана&предназначена"));
  Value()->setText(Q("x|||y"));  // kept as typed, separator included
  Press("bApplyTag");
  // Only the first two separators divide a line. "1|||1|||x|||y" reads as name "1", order 1 and
  // variants "x|||y", so variants may contain the separator although names may not.
  EXPECT_EQ(Rows(), QStringList({Q("h1|||0|||Статей&Текстов"), Q("1|||1|||x|||y"), Q("2|||0|||размножения&генерации"),
                                 Q("3|||0|||текста&статей&информационных материалов"), Q("новый|||1|||а&Б")}));
  EXPECT_EQ(Store()[1], Q("1|||1|||x|||y"));
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TagPanelTest, EnterInValueActsAsApplyOnlyWhileItIsEnabled) {
  Key()->clear();
  EXPECT_FALSE(Button("bApplyTag")->isEnabled());
  Value()->setText(Q("v"));
  QTest::keyClick(Value(), Qt::Key_Return);
  // The key is empty and Apply is disabled, so Return adds nothing to the four start-up tags.
  EXPECT_EQ(State().project.Tags().Count(), 4u);

  TypeKey(Q("k"));
  // Key_Enter is the keypad key and Key_Return the main one; both have to work as Apply.
  QTest::keyClick(Value(), Qt::Key_Enter);
  EXPECT_EQ(Store().last(), Q("k|||0|||v"));
  EXPECT_EQ(Selected(), 5);
}

TEST_F(TagPanelTest, DeletingTheLastRowLoadsTheNewLastRow) {
  ClickRow(4);
  Press("bDelTag");
  EXPECT_EQ(Rows().size(), 3);
  // Row 4 is gone, so the selection falls back to row 3 and its tag, "2", replaces the deleted one
  // in the fields.
  EXPECT_EQ(Selected(), 3);
  ExpectFields(Q("2"), Q("размножения&генерации"), 0);
  EXPECT_EQ(State().project.SelectedTag(), 2);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Применить"));

  // A row in the middle: the row that takes its number is loaded.
  ClickRow(1);
  Press("bDelTag");
  EXPECT_EQ(Store(), QStringList({Q("1|||0|||сделана&создана&предназначена"), Q("2|||0|||размножения&генерации")}));
  EXPECT_EQ(Selected(), 1);
  ExpectFields(Q("1"), Q("сделана&создана&предназначена"), 0);
}

TEST_F(TagPanelTest, DeletingTheOnlyTagKeepsTheFields) {
  // Row 1 is selected at start, and after each deletion the next tag moves up into it. Three
  // presses remove "h1", "1" and "2" and leave "3".
  for (int i = 0; i < 3; ++i) Press("bDelTag");
  ASSERT_EQ(Rows().size(), 1);
  ExpectFields(Q("3"), Q("текста&статей&информационных материалов"), 0);
  Press("bDelTag");
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(Selected(), 0);
  ExpectFields(Q("3"), Q("текста&статей&информационных материалов"), 0);
  // With the row gone, the name left in the field matches no tag, so the button offers to add it
  // and one press would put the deleted tag back.
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));
  EXPECT_FALSE(Button("bDelTag")->isEnabled());

  // An empty table: clicking it does nothing.
  const int before = State().project.SelectedTag();
  QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(State().project.SelectedTag(), before);
  ExpectFields(Q("3"), Q("текста&статей&информационных материалов"), 0);
}

// Clearing leaves no deleted tag in view: the fields are empty, no tag is chosen, and the
// editor marks no macro as the chosen tag's. The template stays.
TEST_F(TagPanelTest, ClearEmptiesTheStoreAndTheFields) {
  // Given a value here so that the later check for an empty name shows that clearing reset it.
  State().config.TagFileName = "/somewhere/tags.tag";
  const std::string text = form->TemplateText();
  auto* eText = Find<QPlainTextEdit>("eText");
  // Counts coloured ranges in the layout of each text block. These formats lie over the text and
  // are not part of the document's own character formats, so they have to be read from the layout.
  auto colouredMarks = [&] {
    int n = 0;
    for (QTextBlock b = eText->document()->begin(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& r : b.layout()->formats())
        n += r.format.hasProperty(QTextFormat::ForegroundBrush);
    return n;
  };
  ASSERT_GT(colouredMarks(), 0);  // the first tag is chosen at start
  Press("bTempClear");
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(State().project.Tags().Count(), 0u);
  EXPECT_EQ(State().config.TagFileName, "");
  ExpectFields(QString(), QString(), 0);
  EXPECT_EQ(State().project.SelectedTag(), -1);
  EXPECT_EQ(colouredMarks(), 0);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));
  EXPECT_FALSE(Button("bApplyTag")->isEnabled());
  EXPECT_FALSE(Button("bDelTag")->isEnabled());
  EXPECT_EQ(form->TemplateText(), text);
}

TEST_F(TagPanelTest, AnyLineBreakLoadsTheSameLines) {
  const QStringList expected = {Q("h1|||0|||Статей&Текстов"), Q("заголовок|||1|||первый&второй"), Q("пусто|||0|||")};
  for (const char* file : {"tags_crlf.tag", "tags_lf_only.tag", "tags_cr_only.tag", "tags_no_final_break.tag"}) {
    // Empties the store and the key field, so neither rows of the previous file nor a remembered
    // name can account for the result, and the selection starts from none.
    Press("bTempClear");
    Load(Data(file));
    EXPECT_EQ(Store(), expected) << file;
    EXPECT_EQ(Rows(), expected) << file;
    EXPECT_EQ(State().config.TagFileName, Data(file)) << file;
    EXPECT_EQ(Selected(), 1) << file;
  }
  // The parentheses make this four entries of value 2, one for each file opened; braces would make
  // a list of the two numbers 4 and 2.
  EXPECT_EQ(platform.dialogs.openFilters, std::vector<int>(4, 2));
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TagPanelTest, LoadingKeepsFieldsAndSelectionNumberUnlessTheKeyIsATag) {
  ClickRow(4);
  const int selectedTag = State().project.SelectedTag();
  // eKey holds "3", which the new file lacks: fields and selectedTag stay, row 4 becomes row 3.
  Load(Data("tags_crlf.tag"));
  EXPECT_EQ(Selected(), 3);
  ExpectFields(Q("3"), Q("текста&статей&информационных материалов"), 0);
  EXPECT_EQ(State().project.SelectedTag(), selectedTag);
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));

  // A name that is in the new file is selected and loaded.
  TypeKey(Q("zz"));
  Press("bTempClear");
  // Typed while the store is empty, so nothing matches yet. Loading the file must then look the
  // name up again, which selects row 2 and brings in its order, 1.
  TypeKey(Q("заголовок"));
  Load(Data("tags_crlf.tag"));
  EXPECT_EQ(Selected(), 2);
  ExpectFields(Q("заголовок"), Q("первый&второй"), 1);
}

TEST_F(TagPanelTest, AFirstLineWithoutNameRejectsTheFile) {
  for (const char* file : {"tags_first_line_bad.tag", "tags_first_line_separator.tag"}) {
    platform.errors.shown.clear();
    // A good file goes in first, so the store and the file name have something to lose. Rejecting
    // a file for its first line empties both, unlike a file that cannot be read at all, which
    // leaves the old tags in place.
    Load(Data("tags_crlf.tag"));
    ASSERT_EQ(State().config.TagFileName, Data("tags_crlf.tag"));
    Load(Data(file));
    EXPECT_EQ(Errors(), QStringList{kWrongFile}) << file;
    EXPECT_EQ(State().project.Tags().Count(), 0u) << file;
    EXPECT_TRUE(Rows().isEmpty()) << file;
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(State().config.TagFileName, "") << file;
  }
}

TEST_F(TagPanelTest, AZeroByteFileIsAnEmptyStore) {
  Load(Data("tags_empty.tag"));
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_TRUE(Rows().isEmpty());
  // An empty file is accepted, so its name is remembered; a rejected file leaves the name empty.
  EXPECT_EQ(State().config.TagFileName, Data("tags_empty.tag"));
}

TEST_F(TagPanelTest, ReadingStopsAtTheFirstNul) {
  Load(Data("tags_stops_at_nul.tag"));
  EXPECT_EQ(Store(), QStringList({Q("a|||0|||один"), Q("b|||0|||д")}));
}

TEST_F(TagPanelTest, LaterMalformedLines) {
  // Without a separator: a row with an empty name; nothing after the second separator: an
  // empty variants cell.
  Load(Data("tags_later_line_without_separator.tag"));
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_EQ(Rows(), QStringList({Q("a|||1|||"), Q("||||||"), Q("c|||0|||три")}));

  // An order that is not a number stops the refresh at that line with the conversion error.
  Load(Data("tags_later_line_bad_order.tag"));
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains(QStringLiteral("x"))) << Errors()[0].toStdString();
  // Only the refresh of the table stops. All three lines stay in the store and the file name is
  // kept, since the first line was good.
  EXPECT_EQ(State().project.Tags().Count(), 3u);
  EXPECT_EQ(State().config.TagFileName, Data("tags_later_line_bad_order.tag"));
  const QStringList rows = Rows();
  // The table already has its three rows when the refresh breaks off, so the row after the bad one
  // exists but is blank.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], Q("a|||0|||один"));
  EXPECT_EQ(rows[2], Q("||||||"));  // nothing left over from the previous file
  EXPECT_GE(Selected(), 1);
}

TEST_F(TagPanelTest, CapitalNamesFromAFileAreNeverFound) {
  Load(Data("tags_capital_names.tag"));
  ClickRow(1);
  ExpectFields(Q("H1"), Q("Большие&буквы"), 0);
  EXPECT_EQ(Selected(), 1);
  // The name is lowered before the lookup, and "h1" is not in the store, where the line says "H1".
  // The row can be clicked and read but counts as a new tag, which is why deletion is off.
  EXPECT_EQ(Button("bApplyTag")->text(), Q("Добавить"));
  EXPECT_FALSE(Button("bDelTag")->isEnabled());
  Press("bApplyTag");
  // Applying adds a lower-case "h1" at the end and leaves "H1" untouched.
  EXPECT_EQ(Store(), QStringList({Q("H1|||0|||Большие&буквы"), Q("x|||0|||икс"), Q("h1|||0|||Большие&буквы")}));
  EXPECT_EQ(Selected(), 3);
  ExpectFields(Q("h1"), Q("Большие&буквы"), 0);
}

TEST_F(TagPanelTest, SelectingTheLaterOfTwoEqualNamesMovesToTheFirst) {
  Load(Data("tags_duplicate_names.tag"));
  // Row 2 is chosen first so that the jump to row 1 after clicking row 3 is a visible change.
  ClickRow(2);
  ExpectFields(Q("b"), Q("бэ"), 0);
  ClickRow(3);
  // Loading a row ends in a lookup by its name, which finds the first "a". The fields then show
  // the first tag's variants, not those of the row that was clicked.
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(State().project.SelectedTag(), 0);
  ExpectFields(Q("a"), Q("первый"), 0);
}

TEST_F(TagPanelTest, AnOrderOtherThanZeroOrOneLeavesNoOrderPicked) {
  Load(Data("tags_order_out_of_range.tag"));
  ClickRow(2);
  // Shows Apply enabled on a row with a valid order, so its being disabled on row 1 comes from the
  // order.
  EXPECT_TRUE(Button("bApplyTag")->isEnabled());
  ClickRow(1);
  // The list has entries 0 and 1 only, so order 5 selects nothing and the index is -1. Apply is
  // then off and Return does nothing, which keeps the stored 5 from being overwritten.
  ExpectFields(Q("a"), Q("пять"), -1);
  EXPECT_EQ(Rows()[0], Q("a|||5|||пять"));
  EXPECT_FALSE(Button("bApplyTag")->isEnabled());
  QTest::keyClick(Value(), Qt::Key_Return);
  EXPECT_EQ(Store()[0], Q("a|||5|||пять"));
}

TEST_F(TagPanelTest, KeyboardMovesLoadTheRow) {
  Table()->setFocus();
  QTest::keyClick(Table(), Qt::Key_Down);
  EXPECT_EQ(Selected(), 2);
  ExpectFields(Q("1"), Q("сделана&создана&предназначена"), 0);
  EXPECT_EQ(State().project.SelectedTag(), 1);
}

TEST_F(TagPanelTest, MovingToARowKeepsTheNamesInSight) {
  // The columns are wider than the panel, so the table scrolls sideways; choosing a row by
  // its variants cell, by the keyboard or by its name must not push the names out of view.
  QTableWidget* t = Table();
  QScrollBar* sideways = t->horizontalScrollBar();
  // Without room to scroll, the zero positions checked below would prove nothing.
  ASSERT_GT(sideways->maximum(), 0);
  auto clickVariants = [&](int row) {
    const QRect cell = t->visualRect(t->model()->index(row - 1, 2));
    // Clicks 10 pixels inside the left edge of the cell instead of its centre, which may lie
    // outside the view, and does not call scrollTo, which could itself move the table sideways.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
  };
  clickVariants(3);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(sideways->value(), 0);
  QTest::keyClick(t, Qt::Key_Down);
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(sideways->value(), 0);
  TypeKey(QStringLiteral("1"));
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(sideways->value(), 0);
}

TEST_F(TagPanelTest, SaveAndLoadGiveTheSameStore) {
  // This file has a line without separators. The table shows it as empty cells, so comparing the
  // stores and the saved bytes proves that the whole line survives.
  Load(Data("tags_later_line_without_separator.tag"));
  const QStringList before = Store();
  platform.dialogs.answers.push_back(QString::fromStdString((dir / "saved.tag").string()));
  Press("bTempSave");
  EXPECT_EQ(platform.dialogs.saveFilters, std::vector<int>{2});
  EXPECT_EQ(State().config.TagFileName, (dir / "saved.tag").string());
  // The expected bytes are in Windows-1251, and every line ends in CR LF, the last one included.
  EXPECT_EQ(ReadAll(dir / "saved.tag"), W("a|||1|||\r\nпросто строка\r\nc|||0|||три\r\n"));
  Press("bTempClear");
  Load((dir / "saved.tag").string());
  EXPECT_EQ(Store(), before);

  // An empty store writes zero bytes over the old file.
  Press("bTempClear");
  platform.dialogs.answers.push_back(QString::fromStdString((dir / "saved.tag").string()));
  Press("bTempSave");
  EXPECT_EQ(ReadAll(dir / "saved.tag"), "");
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TagPanelTest, FailuresAndCancelsChangeNothing) {
  const QStringList store = Store();
  // Any value will do; it has to survive all the cancelled and failed attempts below.
  State().config.TagFileName = "/kept.tag";

  Press("bTempLoad");  // cancelled
  Press("bTempSave");  // cancelled
  Load((dir / "missing.tag").string());
  // The list is not cleared in this test, so the counts run on: 1 after the missing file, 2 after
  // the folder, 3 after the save. The two cancelled dialogs add nothing.
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains(QStringLiteral("missing.tag")));
  Load(dir.Path().string());  // a folder
  EXPECT_EQ(Errors().size(), 2);
  platform.dialogs.answers.push_back(QString::fromStdString((dir / "no" / "such" / "x.tag").string()));
  Press("bTempSave");
  EXPECT_EQ(Errors().size(), 3);

  EXPECT_EQ(Store(), store);
  EXPECT_EQ(Rows(), store);
  EXPECT_EQ(State().config.TagFileName, "/kept.tag");
}

TEST_F(TagPanelTest, NamesTheLineCannotHoldAreRefused) {
  const QStringList store = Store();
  // "a|" holds no full separator but would make one: joined to its order it gives "a||||0", where
  // the first "|||" starts right after "a". It would read back as name "a" and order "|0".
  for (const char* name : {"a|||b", "a|", "|||"}) {
    platform.errors.shown.clear();
    TypeKey(Q(name));
    Value()->setText(Q("v"));
    EXPECT_TRUE(Button("bApplyTag")->isEnabled()) << name;
    Press("bApplyTag");
    EXPECT_EQ(Errors().size(), 1) << name;
    // The size check above does not stop the test when it fails, so the index needs its own guard.
    if (!Errors().isEmpty()) {
      EXPECT_TRUE(Errors()[0].contains(QStringLiteral("|||"))) << name;
    }
    EXPECT_EQ(Store(), store) << name;
  }
  // A line break in either field would split the line in a tag file.
  for (auto [key, value] : {std::pair{"k\nx", "v"}, std::pair{"k", "v\r\nw"}}) {
    // setText places the break in the field directly. Stored, the name "k" + newline + "x" would
    // come back from a tag file as two lines, so the panel has to refuse it with one message.
    platform.errors.shown.clear();
    Key()->setText(Q(key));
    Value()->setText(Q(value));
    Press("bApplyTag");
    EXPECT_EQ(Errors().size(), 1) << key;
    EXPECT_EQ(Store(), store) << key;
  }
}

TEST_F(TagPanelTest, TagFileButtonPutsThePathIntoTheSelectedTag) {
  ClickRow(2);
  platform.dialogs.answers.push_back(QStringLiteral("/data/words.txt"));
  Press("bTagFile");
  EXPECT_EQ(platform.dialogs.openFilters, std::vector<int>{1});
  EXPECT_EQ(Value()->text(), QStringLiteral("/data/words.txt"));
  // The path reaches the stored tag at once, without pressing Apply.
  EXPECT_EQ(Store()[1], Q("1|||0|||/data/words.txt"));

  // Cancelled: nothing changes.
  Press("bTagFile");
  EXPECT_EQ(Value()->text(), QStringLiteral("/data/words.txt"));

  // With no tag row, the path only goes into the field.
  Press("bTempClear");
  platform.dialogs.answers.push_back(QStringLiteral("/data/other.txt"));
  Press("bTagFile");
  EXPECT_EQ(Value()->text(), QStringLiteral("/data/other.txt"));
  EXPECT_EQ(State().project.Tags().Count(), 0u);
}

TEST_F(TagPanelTest, CollectingAddsTheTemplatesNewMacros) {
  auto* collect = Find<QToolButton>("bGetTags");
  // "$Заголовок" ends at "<" and gives a lower-case name with the original spelling as its
  // variants; "$ЗАГОЛОВОК" is then the same tag. "$h1" is already stored, "$цена" ends at the
  // hyphen, and the "$" after 5 has a space behind it, so it names nothing. The tab stays in "x"
  // because "<" follows it, but is dropped from "end", where the line ends.
  form->SetTemplateText(
      std::string("<h1>$Заголовок</h1>\r\n<p>$h1 и $цена-$x\t</p>\r\n5$ за $ЗАГОЛОВОК\r\n$end\t\r\n"));
  collect->click();
  EXPECT_EQ(Rows(), QStringList({Q("h1|||0|||Статей&Текстов"), Q("1|||0|||сделана&создана&предназначена"),
                                 Q("2|||0|||размножения&генерации"),
                                 Q("3|||0|||текста&статей&информационных материалов"), Q("заголовок|||0|||Заголовок"),
                                 Q("цена|||0|||цена"), Q("x\t|||0|||x\t"), Q("end|||0|||end")}));
  EXPECT_EQ(Selected(), 1);
  collect->click();
  // Four start-up tags and four new ones make 8. Collecting again adds none, since each name is
  // now in the store.
  EXPECT_EQ(Rows().size(), 8);

  Press("bTempClear");
  form->SetTemplateText("");
  collect->click();
  EXPECT_TRUE(Rows().isEmpty());
  form->SetTemplateText("no macros here");
  collect->click();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TagPanelTest, SplitterFitsTheFields) {
  Panel()->SplitMoved(500);
  EXPECT_EQ(State().config.TagPanelWidth, 500);
  // Of the 500 pixels the variants column gets 450 and the value field 483. These figures are tied
  // to the panel's layout and change with its margins.
  EXPECT_EQ(Table()->columnWidth(2), 450);
  EXPECT_EQ(Value()->width(), 483);
  EXPECT_EQ(Key()->width(), 275);
  EXPECT_EQ(Variant()->x(), 290);
  auto* group8 = Find<QGroupBox>("GroupBox8");
  EXPECT_EQ(Button("bGo")->x(), group8->width() - 122);

  // The group follows the window: bGo keeps its distance from the right edge.
  form->resize(1200, 810);
  // Lets the pending resize events reach the group box before its width and the button's position
  // are read.
  QApplication::processEvents();
  EXPECT_EQ(Button("bGo")->x(), group8->width() - 122);

  Panel()->SetKeyColumnWidth(140);
  EXPECT_EQ(Panel()->KeyColumnWidth(), 140);
  EXPECT_EQ(Table()->columnWidth(0), 140);
}

// A panel on its own, as the window builds it before start-up.
TEST(TagPanelAlone, StartsDisabledUntilCommandsAreEnabled) {
  FakePlatform platform;
  Platform p = platform.Get();
  AppState state(1);
  FakeWorkspace ws;
  // The panel goes on using state and ws after construction, so they are declared before it and
  // outlive it.
  TagPanel panel(state, ws, p);
  auto* table = panel.findChild<QTableWidget*>("eTemplates");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(table->columnWidth(0), 71);
  EXPECT_EQ(table->columnWidth(1), 22);
  EXPECT_EQ(table->columnWidth(2), 278);
  auto button = [&](const char* name) { return panel.findChild<QPushButton*>(name); };
  EXPECT_EQ(button("bApplyTag")->text(), Q("Добавить"));
  for (const char* b : {"bApplyTag", "bDelTag", "bTempClear", "bTempLoad", "bTempSave", "bGo"})
    EXPECT_FALSE(button(b)->isEnabled()) << b;
  EXPECT_TRUE(button("bTagFile")->isEnabled());
  EXPECT_EQ(panel.findChild<QComboBox*>("eVariant")->currentIndex(), 0);

  panel.EnableCommands();
  // Apply and Delete are not in this list: their state depends on the name in the key field and on
  // the tags in the store.
  for (const char* b : {"bTempClear", "bTempLoad", "bTempSave", "bGo"}) EXPECT_TRUE(button(b)->isEnabled()) << b;
  QSignalSpy go(&panel, &TagPanel::bGoClicked);
  button("bGo")->click();
  EXPECT_EQ(go.count(), 1);

  // The table follows the store; the selected row's tag is loaded and chosen for the
  // editor's marks; errors go to the window.
  QSignalSpy chosen(&state.project, &ProjectModel::TagChosen);
  // Tags are added straight to the model, with no call to the panel, so the two rows show that the
  // panel listens for changes.
  state.project.EditTags()->AddTag("a", "x", 1);
  state.project.EditTags()->AddTag("b", "y", 0);
  EXPECT_EQ(table->rowCount(), 2);
  const int chosenBefore = chosen.count();
  panel.eTemplatesClick();
  EXPECT_EQ(state.project.SelectedTag(), 0);
  EXPECT_EQ(panel.findChild<QLineEdit*>("eKey")->text(), QStringLiteral("a"));
  EXPECT_EQ(chosen.count(), chosenBefore + 1);
  state.project.SetTemplateText("$c $a");
  state.config.Delimiter = '$';
  panel.bGetTagsClick();
  // "$c" is new and is appended with its name as its variants. "$a" is already there, so its order
  // 1 and variants "x" stay.
  EXPECT_EQ(state.project.Tags().Lines(), (std::vector<std::string>{"a|||1|||x", "b|||0|||y", "c|||0|||c"}));
  // A first line without a separator is refused here too, although no file was read. The panel
  // reports it to its workspace and the store ends up empty.
  state.project.EditTags()->SetLines({"plain text"});
  EXPECT_EQ(ws.errors.size(), 1u);
  EXPECT_EQ(state.project.Tags().Count(), 0u);
  EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(TagPanelTest, TagFilesAreSavedBackInTheirEncodingAndNewOnesInTheOutputEncoding) {
  const std::string utf8 = ReadAll(Data("utf8_tags_crlf.tag"));
  // Each case pairs the bytes of a file with an output setting; 1 stands for UTF-8 and 0 for
  // Windows-1251. The setting is the opposite of the file's own encoding, so a save that followed
  // it would give different bytes. The cases also cover a byte order mark and plain LF line ends.
  struct Row {
    std::string bytes;
    uint8_t output;
  } rows[] = {
      {utf8, 0}, {"\xEF\xBB\xBF" + utf8, 0}, {W(utf8), 1}, {"h1|||0|||Шапка\nwho|||1|||мир&друг&читатель\n", 1}};
  for (const Row& r : rows) {
    // The cast makes the trace print a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(int(r.output));
    State().config.FileEncoding = r.output;
    Load(dir.Write("in.tag", r.bytes).string());
    EXPECT_EQ(Store().at(1), QStringLiteral("who|||1|||мир&друг&читатель"));
    platform.dialogs.answers.push_back(QString::fromStdString((dir / "out.tag").string()));
    Press("bTempSave");
    EXPECT_EQ(ReadAll(dir / "out.tag"), r.bytes) << "byte for byte";
  }
  // Cleared, the store is new: saved in the output encoding.
  for (uint8_t output : {1, 0}) {
    // Clearing also drops the form remembered from the last file. Without it, the save would
    // follow that file instead of the output setting.
    Press("bTempClear");
    Key()->setText(QStringLiteral("тема"));
    Value()->setText(QStringLiteral("снег&лёд"));
    Variant()->setCurrentIndex(0);
    Press("bApplyTag");
    State().config.FileEncoding = output;
    platform.dialogs.answers.push_back(QString::fromStdString((dir / "new.tag").string()));
    Press("bTempSave");
    const std::string line = "тема|||0|||снег&лёд\r\n";
    EXPECT_EQ(ReadAll(dir / "new.tag"), output ? line : W(line));
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

// A UTF-8 tag file loads whole and without a word; saved in Windows-1251 it says once what it lost.
TEST_F(TagPanelTest, OnlyAWindows1251SaveTellsOfLostCharacters) {
  const std::string path = dir.Write("in.tag", "a|||0|||снег ☃&лёд\r\n").string();
  Load(path);
  EXPECT_EQ(Store(), QStringList{QStringLiteral("a|||0|||снег ☃&лёд")});
  EXPECT_EQ(State().config.TagFileName, path);
  EXPECT_TRUE(Errors().isEmpty());
  // Replaces the UTF-8 form remembered from loading with the default one, which saves in
  // Windows-1251. Otherwise the file would be written back in UTF-8 and nothing would be lost.
  State().project.SetTagsForm(TextForm{});
  const std::string saved = (dir / "saved.tag").string();
  platform.dialogs.answers.push_back(QString::fromStdString(saved));
  Press("bTempSave");
  // The snowman has no place in Windows-1251 and becomes one "?", while "ё" does and is kept. The
  // message therefore counts 1 and names the character and its line.
  EXPECT_EQ(ReadAll(saved), W("a|||0|||снег ?&лёд\r\n"));
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_EQ(Errors()[0].toStdString(), "Файл «" + saved +
                                           "» записан в Windows-1251; знаков, которых нет в этой кодировке, "
                                           "заменено на «?»: 1. Первый из них — «☃» (U+2603) в строке 1.");
}
