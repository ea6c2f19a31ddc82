// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <memory>

#include "core/template/RtfReader.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "gui/common/AppState.h"
#include "gui/common/EditorText.h"
#include "gui/common/Workspace.h"
#include "gui/editor/TemplateEditor.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "support/UnicodeSamples.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The editor on its own: what it asks of the window is answered here.
class FakeWorkspace : public Workspace {
 public:
  // Keeps only a reference, so the platform must outlive this object; the fixture declares it
  // earlier for that reason.
  explicit FakeWorkspace(FakePlatform& platform) : platform_(platform) {}
  void ShowPage(Page) override {}
  // Errors sent through the workspace land in the same list as those shown through the platform,
  // so a test looks in one place, platform.errors.shown.
  void ShowError(const std::string& message) override { platform_.errors.ShowError(QString::fromStdString(message)); }

 private:
  FakePlatform& platform_;
};

// The text with the highlighter's marks shown inline: [name] bold, «name» bold red,
// ‹name› bold black; lines joined by '\n'.
QString Marked(QPlainTextEdit* edit) {
  // Reads the formats laid over each block's layout, where a highlighter puts its marks, and not
  // the character formats of the document. Formatting that came with an RTF file therefore does
  // not show up here.
  QString out;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    if (b != edit->document()->begin()) out += u'\n';
    QString text = b.text();
    auto formats = b.layout()->formats();
    // The walk below copies the plain text between ranges, which works only when the ranges come
    // in ascending order of start.
    std::sort(formats.begin(), formats.end(), [](const auto& x, const auto& y) { return x.start < y.start; });
    // End of the part already copied. For "$h1 x" with a bold range at 1 of length 2, the loop
    // adds "$", then "[h1]", and the tail after the loop adds " x".
    int at = 0;
    for (const QTextLayout::FormatRange& r : formats) {
      out += text.mid(at, r.start - at);
      // A format that is none of the three known marks shows as question marks, so it fails a
      // comparison instead of passing for unmarked text.
      QString open = QStringLiteral("?"), close = QStringLiteral("?");
      if (r.format.fontWeight() == QFont::Bold) {
        // The property has to be asked for first: without one, foreground() returns a default
        // brush whose colour is black, and a name that is only bold would read as one marked
        // black.
        if (!r.format.hasProperty(QTextFormat::ForegroundBrush)) {
          open = QStringLiteral("[");
          close = QStringLiteral("]");
        } else if (r.format.foreground().color() == QColor(255, 0, 0)) {
          open = QStringLiteral("«");
          close = QStringLiteral("»");
        } else if (r.format.foreground().color() == QColor(0, 0, 0)) {
          open = QStringLiteral("‹");
          close = QStringLiteral("›");
        }
      }
      out += open + text.mid(r.start, r.length) + close;
      at = r.start + r.length;
    }
    out += text.mid(at);
  }
  return out;
}

// The length is passed on, so the view needs no terminating zero and a zero inside the text does
// not cut it short.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Drives a TemplateEditor without the main window. Tests change the shared AppState directly, call
// the editor's methods or send it keys, then read the text, the marks and the sLT label. The label
// starts as "*" and a highlighting pass writes the current file name into it, so many tests use it
// to tell whether a pass ran. File dialogs take their answers from a queue in the fake platform,
// and an empty queue means Cancel.
class TemplateEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.config.Delimiter = '$';
    editor = std::make_unique<TemplateEditor>(state, workspace, platformRef);
    // The child widgets are found by object name, so renaming one in the editor breaks this
    // lookup. A failed assertion in SetUp keeps the test body from running with a null pointer.
    eText = editor->findChild<QPlainTextEdit*>("eText");
    sLT = editor->findChild<QLabel*>("sLT");
    ASSERT_NE(eText, nullptr);
    ASSERT_NE(sLT, nullptr);
  }

  QToolButton* Button(const char* name) { return editor->findChild<QToolButton*>(name); }
  // The anchor goes to the first position and the caret to the second. A first position beyond the
  // second selects backwards, and equal positions only move the caret.
  void Select(int from, int to) {
    QTextCursor c = eText->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    eText->setTextCursor(c);
  }
  // Choosing a tag in the project does not recolour anything by itself; the pass that follows
  // does. An index of -1 means no tag.
  void SelectTag(int index) {
    state.project.SelectTag(index);
    editor->HighlightMacros();
  }
  std::string Fixture(const char* name) { return std::string(SCX_TEST_DATA) + "/" + name; }

  TempDir dir;
  FakePlatform platform;
  // Kept as a member, so that it lives as long as the editor built with it. It needs the platform,
  // which is declared just before it.
  Platform platformRef = platform.Get();
  AppState state{1};
  FakeWorkspace workspace{platform};
  // Declared after the state, the workspace and the platform it was given, so it is destroyed
  // before them.
  std::unique_ptr<TemplateEditor> editor;
  // Owned by the editor. Both widget pointers dangle once a test destroys the editor itself.
  QPlainTextEdit* eText = nullptr;
  QLabel* sLT = nullptr;
};

TEST_F(TemplateEditorTest, ToolbarHoldsItsButtonsInOrder) {
  auto* toolbar = editor->findChild<QWidget*>("ToolBar1");
  ASSERT_NE(toolbar, nullptr);
  ASSERT_NE(toolbar->layout(), nullptr);
  QStringList names;
  // Each layout item has to be a widget, the gaps between the buttons included: a plain spacer
  // item would give a null pointer here.
  for (int i = 0; i < toolbar->layout()->count(); ++i) names << toolbar->layout()->itemAt(i)->widget()->objectName();
  EXPECT_EQ(names,
            QStringList({"ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "bTextCut", "bTextPaste",
                         "bTextCopy", "ToolButton1", "bGetTags", "bGetSyns", "bSpintax", "ToolButton9", "bOptions"}));

  struct Row {
    const char* name;
    QString hint;
    QString keys;  // shown in the tooltip after the hint
  } pictures[] = {
      {"ToolButton3", "Очистить текст", "Ctrl+N"},
      {"ToolButton4", "Зарузить текстовый файл", "Ctrl+O"},
      {"ToolButton5", "Сохранить текст", "Ctrl+S"},
      {"bTextCut", "Вырезать", {}},
      {"bTextPaste", "Вставить", {}},
      {"bTextCopy", "Скопировать", {}},
  };
  for (const Row& r : pictures) {
    QToolButton* b = Button(r.name);
    ASSERT_NE(b, nullptr) << r.name;
    EXPECT_EQ(b->toolTip(), r.keys.isEmpty() ? r.hint : r.hint + " (" + r.keys + ")") << r.name;
    EXPECT_EQ(b->accessibleName(), r.hint) << r.name;
    // An empty text makes an empty key sequence, so the rows without keys check that the button
    // has no shortcut of its own.
    EXPECT_EQ(b->shortcut(), QKeySequence(r.keys)) << r.name;
    // Save is wider by the arrow of its drop-down.
    if (b->menu()) EXPECT_GT(b->width(), 33) << r.name;
    else EXPECT_EQ(b->width(), 33) << r.name;
    EXPECT_FALSE(b->icon().isNull()) << r.name;
  }
  // "Сохранить как.." is in the drop-down of Save, with its key.
  ASSERT_NE(Button("ToolButton5")->menu(), nullptr);
  // Asserted and not just expected, because the next line takes the first action.
  ASSERT_EQ(Button("ToolButton5")->menu()->actions().size(), 1);
  QAction* saveAs = Button("ToolButton5")->menu()->actions()[0];
  EXPECT_EQ(saveAs->objectName(), "bTextSaveAs");
  EXPECT_EQ(saveAs->text(), "Сохранить текст как..");
  EXPECT_EQ(saveAs->toolTip(), "Сохранить текст как.. (Ctrl+Shift+S)");
  EXPECT_EQ(saveAs->shortcut(), QKeySequence("Ctrl+Shift+S"));
  EXPECT_FALSE(saveAs->icon().isNull());
  EXPECT_EQ(Button("bGetTags")->text(), "Собрать Метки");
  EXPECT_EQ(Button("bGetTags")->toolTip(), "Собрать все макросы из текста");
  EXPECT_EQ(Button("bGetSyns")->text(), "Найти Синонимы");
  EXPECT_EQ(Button("bOptions")->text(), "Настройки..");
  // The spintax commands share one drop-down button.
  ASSERT_NE(Button("bSpintax")->menu(), nullptr);
  QStringList spintax;
  for (QAction* a : Button("bSpintax")->menu()->actions()) spintax << a->objectName() + " " + a->text();
  EXPECT_EQ(spintax, QStringList({"bSpinImport Импорт spintax..", "bSpinExport Экспорт spintax.."}));
  EXPECT_EQ(editor->findChild<QWidget*>("ToolButton2")->width(), 8);
  EXPECT_EQ(editor->findChild<QWidget*>("GroupBox24")->height(), 29);
  EXPECT_EQ(sLT->text(), "*");
}

TEST_F(TemplateEditorTest, TextButtonsEmitTheirSignals) {
  int tags = 0, syns = 0, options = 0;
  QObject::connect(editor.get(), &TemplateEditor::bGetTagsClicked, [&] { ++tags; });
  QObject::connect(editor.get(), &TemplateEditor::bGetSynsClicked, [&] { ++syns; });
  QObject::connect(editor.get(), &TemplateEditor::bOptionsClicked, [&] { ++options; });
  Button("bGetTags")->click();
  Button("bGetSyns")->click();
  // The second click on the same button shows that the signal comes once per click, hence the
  // count of 2 below.
  Button("bGetSyns")->click();
  Button("bOptions")->click();
  EXPECT_EQ(tags, 1);
  EXPECT_EQ(syns, 2);
  EXPECT_EQ(options, 1);
}

TEST_F(TemplateEditorTest, EditorLooksAsDesigned) {
  EXPECT_EQ(eText->font().pixelSize(), 13);
  EXPECT_EQ(eText->palette().color(QPalette::Base), QColor(226, 239, 222));
  // A newly built editor already holds this sample template, before any SetText. Tests that need
  // an empty text must set one.
  EXPECT_EQ(
      editor->Text(),
      std::string("<h1>Качественное Размножение $h1</h1>\r\n<p>Программа Scriptorix $1 для размножения $2.</p>\r\n"));
}

// SetText accepts CR LF, LF and CR as line breaks, and Text() ends each line with CR LF. A missing
// final break is added and one that is there is not doubled, so "a" and "a\r\n" both read back as
// "a\r\n". Empty text stays empty and gets no break.
TEST_F(TemplateEditorTest, SetTextAndTextRoundTrip) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"a\r\n\r\n", "a\r\n\r\n"},
      {"\r\n\r\nx", "\r\n\r\nx\r\n"},
      // A no-break space is a character of its own, not a space.
      {"a\u00A0"
       "b",
       "a\u00A0"
       "b\r\n"},
      // Characters Windows-1251 lacks stay too.
      {"→ € ½ 😀 е\u0301", "→ € ½ 😀 е\u0301\r\n"},
      {std::string("Ёё $Привет_мир"), std::string("Ёё $Привет_мир") + "\r\n"},
  };
  for (const Row& r : rows) {
    editor->SetText(r.in);
    EXPECT_EQ(editor->Text(), r.out) << r.in;
  }
  // Every Windows-1251 character but the line breaks survives, U+0098 included.
  std::string all;
  // The counter is an int, since an 8-bit one would wrap to 0 after 255 and the loop would not
  // end. Byte 0 is included, so a zero character has to survive the round trip too.
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') all += static_cast<char>(b);
  editor->SetText(cp1251::ToUtf8(all));
  EXPECT_EQ(editor->Text(), cp1251::ToUtf8(all) + "\r\n");
}

// A name runs from the delimiter through letters, digits, underscores and tabs. A space, a hyphen,
// punctuation, a line break or the next delimiter ends it, and a delimiter with no name after it
// gets no mark. Only the configured delimiter counts: with % chosen, "$a %b" marks b alone.
TEST_F(TemplateEditorTest, PassMarksNamesButNeverDelimiters) {
  struct Row {
    std::string text;
    char delimiter;
    QString marked;
  } rows[] = {
      {std::string("<h1>Качественное Размножение $h1</h1>"), '$', "<h1>Качественное Размножение $[h1]</h1>"},
      {"$a$b", '$', "$[a]$[b]"},
      {"$ x $", '$', "$ x $"},
      {"$html-title", '$', "$[html]-title"},
      {"$a\tb c", '$', "$[a\tb] c"},
      {std::string("$Привет_мир, да"), '$', "$[Привет_мир], да"},
      {"a $1\r\n$2.\r\n$", '$', "a $[1]\n$[2].\n$"},
      {"$a %b", '%', "$a %[b]"},
      {"$a *b", '*', "$a *[b]"},
  };
  for (const Row& r : rows) {
    state.config.Delimiter = r.delimiter;
    editor->SetText(r.text);
    editor->HighlightMacros();
    EXPECT_EQ(Marked(eText), r.marked) << r.text;
  }
}

// With a tag selected, the names equal to it turn red and the other names black, including names
// that have no tag at all, such as h2. Letter case is ignored on both sides: tag h1 matches $H1,
// and tag H1 matches $h1.
TEST_F(TemplateEditorTest, SelectedTagTurnsItsNamesRedAndOthersBlack) {
  state.project.EditTags()->AddTag("h1", "a&b", 0);
  state.project.EditTags()->AddTag("x", "c", 0);
  editor->SetText("$H1 $h1 $h2 $x$h1");
  SelectTag(0);
  EXPECT_EQ(Marked(eText), "$«H1» $«h1» $‹h2› $‹x›$«h1»");
  SelectTag(1);
  EXPECT_EQ(Marked(eText), "$‹H1› $‹h1› $‹h2› $«x»$‹h1›");
  // A tag line whose name was written with capitals (from a tag file) still matches.
  state.project.EditTags()->SetLines({"H1|||0|||a"});
  SelectTag(0);
  EXPECT_EQ(Marked(eText), "$«H1» $«h1» $‹h2› $‹x›$«h1»");
  // A malformed line (no "|||") has no name: every macro is black; a bad order field does not
  // stop the pass.
  state.project.EditTags()->SetLines({"h1", "h1|||bad|||a"});
  SelectTag(0);
  EXPECT_EQ(Marked(eText), "$‹H1› $‹h1› $‹h2› $‹x›$‹h1›");
  SelectTag(1);
  EXPECT_EQ(Marked(eText), "$«H1» $«h1» $‹h2› $‹x›$«h1»");
}

// Three cases of the selected index: -1 gives bold names without a colour, a valid index gives red
// and black, and an index past the end of the store keeps the previous colouring. In the last case
// the name "a" is still the red one although its tag is gone, and the new $c comes out black.
TEST_F(TemplateEditorTest, ATagGoneFromTheStoreLeavesColoursAsTheyWere) {
  editor->SetText("$a $b");
  editor->HighlightMacros();
  EXPECT_EQ(Marked(eText), "$[a] $[b]");  // -1 since start: bold, own colour

  state.project.EditTags()->AddTag("a", "1", 0);
  SelectTag(0);
  EXPECT_EQ(Marked(eText), "$«a» $‹b›");
  // The store shrank under SelectedTag: the pass neither fails nor changes the colours,
  // and new macros follow the colouring the last selection gave.
  state.project.EditTags()->Clear();
  editor->SetText("$a $b $c");
  SelectTag(0);
  EXPECT_EQ(Marked(eText), "$«a» $‹b› $‹c›");
  // No tag chosen any more (the tags were cleared): the names are bold only.
  SelectTag(-1);
  EXPECT_EQ(Marked(eText), "$[a] $[b] $[c]");
}

// Goes through the usual triggers of a pass, namely a direct call, a tag selection, typed keys and
// a file load, and expects neither marks nor a change of the label.
TEST_F(TemplateEditorTest, HighlightOffChangesNothing) {
  state.config.Highlight = 0;
  // A name that differs from the label's "*", so a pass that ran by mistake would be visible in
  // the last check.
  state.config.TextFileName = "/some/file.txt";
  state.project.EditTags()->AddTag("a", "1", 0);
  editor->SetText("$a $b");
  editor->HighlightMacros();
  SelectTag(0);
  eText->setFocus();
  QTest::keyClicks(eText, "x $c ");
  auto path = dir.Write("t.txt", "$a $z\r\n");
  platform.dialogs.answers.push_back(QString::fromStdString(path.string()));
  editor->bTextLoadClick();
  EXPECT_EQ(editor->Text(), "$a $z\r\n");
  EXPECT_EQ(Marked(eText), "$a $z");
  EXPECT_EQ(sLT->text(), "*");
}

TEST_F(TemplateEditorTest, TurningHighlightOffKeepsTheMarksThere) {
  state.project.EditTags()->AddTag("a", "1", 0);
  editor->SetText("$a $b\r\n$c");
  SelectTag(0);
  ASSERT_EQ(Marked(eText), "$«a» $‹b›\n$‹c›");
  state.config.Highlight = 0;
  state.project.EditTags()->AddTag("b", "1", 0);
  // The choice is stored while marking is off, though nothing is recoloured. The first pass after
  // switching on uses it, which is why b and not a turns red there.
  SelectTag(1);
  QTextCursor c(eText->document());
  c.movePosition(QTextCursor::End);
  c.insertText(" $d");  // an edit on the last line while marking is off
  EXPECT_EQ(Marked(eText), "$«a» $‹b›\n$‹c› $d");
  // On again: the first pass brings every line up to date, the edited one included.
  state.config.Highlight = 1;
  editor->HighlightMacros();
  EXPECT_EQ(Marked(eText), "$‹a› $«b»\n$‹c› $‹d›");
  state.config.Highlight = 0;
  // Replacing the text drops the marks; nothing marks the new one.
  editor->SetText("$a");
  editor->HighlightMacros();
  EXPECT_EQ(Marked(eText), "$a");
  // Marking on again: the next pass marks everything.
  state.config.Highlight = 1;
  editor->HighlightMacros();
  // Black and not merely bold, because tag b is still the selected one.
  EXPECT_EQ(Marked(eText), "$‹a›");
}

// After one pass, the marks follow changes made through a cursor without another call to
// HighlightMacros. Only the text around a change is given here, so each step checks that the
// untouched lines kept their marks too.
TEST_F(TemplateEditorTest, MarksFollowEditsLineByLine) {
  editor->SetText("$ab x\r\nplain");
  editor->HighlightMacros();
  QTextCursor c(eText->document());
  // Position 2 lies between a and b of "$ab", so the space cuts the name down to "a".
  c.setPosition(2);
  c.insertText(" ");  // "$a b x": the name is now "a"
  c.movePosition(QTextCursor::End);
  c.insertText(" $new");
  EXPECT_EQ(Marked(eText), "$[a] b x\nplain $[new]");
  c.insertBlock();
  c.insertText("$n2");
  EXPECT_EQ(Marked(eText), "$[a] b x\nplain $[new]\n$[n2]");
  // A line separator (Shift+Enter) is a line break: it ends a name and reads as CR LF.
  c.insertText(QStringLiteral("x") + QChar(QChar::LineSeparator) + QStringLiteral("y $z"));
  EXPECT_EQ(Marked(eText),
            QStringLiteral("$[a] b x\nplain $[new]\n$[n2x]") + QChar(QChar::LineSeparator) + QStringLiteral("y $[z]"));
  EXPECT_EQ(editor->Text(), "$a b x\r\nplain $new\r\n$n2x\r\ny $z\r\n");
}

TEST_F(TemplateEditorTest, PassLeavesTheCaretAtTheSelectionEndAndShowsTheFileName) {
  state.config.TextFileName = "/home/u/шаблон.txt";
  editor->SetText("abc\r\ndefg");
  // The same selection made forwards and backwards. Position 6 is its end both times: "abc" and
  // its break take 0 to 3, so 6 is column 2 of the second line.
  for (auto [from, to] : {std::pair{1, 6}, std::pair{6, 1}}) {
    Select(from, to);
    editor->HighlightMacros();
    QTextCursor c = eText->textCursor();
    EXPECT_FALSE(c.hasSelection());
    EXPECT_EQ(c.blockNumber(), 1);
    EXPECT_EQ(c.positionInBlock(), 2);
  }
  EXPECT_EQ(sLT->text(), QString::fromUtf8("/home/u/шаблон.txt"));
  // The pass dropped the selection, so there is nothing to copy.
  EXPECT_FALSE(Button("bTextCopy")->isEnabled());
}

// The order shows in the text. For a word character the pass comes first and leaves the caret at
// the end of the selection, so x goes in after "bc" and gives "abcxd". Without a pass, the comma
// replaces the selection and gives "a,d".
TEST_F(TemplateEditorTest, TypingAWordCharacterRunsThePassBeforeItEntersTheText) {
  state.config.TextFileName = "/t/a.txt";
  eText->setFocus();
  struct Row {
    const char* typed;
    std::string text;  // after "abcd" with "bc" selected and the key typed
    bool pass;
  } rows[] = {
      {"x", "abcxd\r\n", true},
      {"7", "abc7d\r\n", true},
      {"_", "abc_d\r\n", true},
      {"ж", std::string("abcжd") + "\r\n", true},
      {",", "a,d\r\n", false},
      {"$", "a$d\r\n", false},  // the press is no word character; the 4 key's release is a trigger
  };
  for (const Row& r : rows) {
    editor->SetText("abcd");
    // Reset for each row; otherwise the file name left by an earlier pass would hide a missing
    // one.
    sLT->setText("*");
    Select(1, 3);
    QString typed = QString::fromUtf8(r.typed);
    // The event carries the text and no key code, and no release follows it. The result therefore
    // depends only on how the press of that character is handled.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
    QApplication::sendEvent(eText, &press);
    EXPECT_EQ(editor->Text(), r.text) << r.typed;
    EXPECT_EQ(sLT->text(), r.pass ? "/t/a.txt" : "*") << r.typed;
  }
}

// Press and release are sent apart to show that the pass belongs to the release. By then the space
// or the break is already in the text, so the marks are made for the text as it now stands.
TEST_F(TemplateEditorTest, ReleasingAPassKeyRunsThePassAfterTheKeyTookEffect) {
  state.config.TextFileName = "/t/a.txt";
  eText->setFocus();
  editor->SetText("ab");
  QTextCursor c = eText->textCursor();
  c.movePosition(QTextCursor::End);
  eText->setTextCursor(c);
  QTest::keyPress(eText, Qt::Key_Space);
  EXPECT_EQ(sLT->text(), "*");
  QTest::keyRelease(eText, Qt::Key_Space);
  EXPECT_EQ(sLT->text(), "/t/a.txt");
  EXPECT_EQ(editor->Text(), "ab \r\n");

  sLT->setText("*");
  QTest::keyClick(eText, Qt::Key_Return);
  EXPECT_EQ(sLT->text(), "/t/a.txt");
  // The caret stood at the end, so Return opened a second, empty line, and Text() gives that line
  // a CR LF of its own.
  EXPECT_EQ(editor->Text(), "ab \r\n\r\n");

  sLT->setText("*");
  // A key that only moves the caret starts no pass.
  QTest::keyClick(eText, Qt::Key_Left);
  EXPECT_EQ(sLT->text(), "*");
}

// The digits 4 and 5 count on the main row but not on the keypad, while * and + count only on the
// keypad. The editing keys count whatever modifier is held, as Ctrl+Backspace and Shift+Space
// show. The scan code matters only when the caller says the platform is X11: the same semicolon
// key with code 13 passes there and fails elsewhere.
TEST(TemplateEditorKeys, PassKeys) {
  const auto kp = Qt::KeypadModifier;
  struct Row {
    int key;
    Qt::KeyboardModifiers mods;
    quint32 scan;
    bool x11;
    bool pass;
  } rows[] = {
      {Qt::Key_4, {}, 0, false, true},
      {Qt::Key_5, {}, 0, false, true},
      {Qt::Key_Dollar, Qt::ShiftModifier, 0, false, true},
      {Qt::Key_Percent, Qt::ShiftModifier, 0, false, true},
      {Qt::Key_4, kp, 0, false, false},
      {Qt::Key_6, {}, 0, false, false},
      {Qt::Key_Asterisk, kp, 0, false, true},
      {Qt::Key_Plus, kp, 0, false, true},
      {Qt::Key_Asterisk, Qt::ShiftModifier, 0, false, false},  // Shift+8
      {Qt::Key_Plus, Qt::ShiftModifier, 0, false, false},      // Shift+=
      {Qt::Key_Return, {}, 0, false, true},
      {Qt::Key_Enter, kp, 0, false, true},
      {Qt::Key_Backspace, Qt::ControlModifier, 0, false, true},
      {Qt::Key_Space, Qt::ShiftModifier, 0, false, true},
      {Qt::Key_Delete, {}, 0, false, true},
      {Qt::Key_A, {}, 0, false, false},
      {Qt::Key_Semicolon, Qt::ShiftModifier, 13, true, true},  // Shift+4 under the Russian layout
      {Qt::Key_Semicolon, Qt::ShiftModifier, 13, false, false},
      {Qt::Key_Equal, {}, 21, true, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(TemplateEditor::IsPassKey(r.key, r.mods, r.scan, r.x11), r.pass) << std::hex << r.key;
}

// RTF files are turned into plain text on loading, and the file name is taken over for them as for
// plain files. The label shows the new path because a successful load ends with a pass.
TEST_F(TemplateEditorTest, LoadPlainAndRtfFiles) {
  auto plain = dir.Write("plain.txt", std::string("<p>$h1 текст</p>\r\nвторая\r\n"));
  struct Row {
    std::string path;
    std::string text;
  } rows[] = {
      {plain.string(), std::string("<p>$h1 текст</p>\r\nвторая\r\n")},
      {Fixture("rtf_plain_paragraphs.rtf"), "<h1>Title $h1</h1>\r\n<p>Second line $1.</p>\r\n\r\nlast\r\n"},
      {Fixture("rtf_cp1251_hex.rtf"), std::string("Привет $мир, Ёё") + "\u0098\r\n"},
  };
  for (const Row& r : rows) {
    sLT->setText("*");
    // Each load takes one answer from the queue, so the answer has to be there before the call.
    platform.dialogs.answers.push_back(QString::fromStdString(r.path));
    editor->bTextLoadClick();
    EXPECT_EQ(editor->Text(), r.text) << r.path;
    EXPECT_EQ(state.config.TextFileName, r.path);
    EXPECT_EQ(sLT->text().toStdString(), r.path);
  }
  // The editor still holds the last file of the table, so this checks the marks of text that came
  // from RTF.
  EXPECT_EQ(Marked(eText), "Привет $[мир], Ёё\u0098");
  EXPECT_EQ(platform.dialogs.openFilters, std::vector<int>({1, 1, 1}));
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(TemplateEditorTest, RtfFormattingShowsUntilThePassMakesTheTextRegular) {
  std::string path = Fixture("rtf_bold_runs.rtf");
  // A cursor reports the format of the character before it, hence the + 1: to learn about
  // character 0 it has to stand at position 1.
  auto boldAt = [&](int pos) {
    QTextCursor c(eText->document());
    c.setPosition(pos + 1);
    return c.charFormat().fontWeight() == QFont::Bold;
  };
  auto italicAt = [&](int pos) {
    QTextCursor c(eText->document());
    c.setPosition(pos + 1);
    return c.charFormat().fontItalic();
  };
  // Has to be off before the load, or the pass after it would wipe the formatting checked here.
  state.config.Highlight = 0;
  editor->LoadFile(path);
  ASSERT_EQ(editor->Text(), "aboldc xyzuw\r\n");
  EXPECT_FALSE(boldAt(0));
  EXPECT_TRUE(boldAt(1));
  EXPECT_TRUE(boldAt(4));
  EXPECT_FALSE(boldAt(5));
  EXPECT_TRUE(boldAt(7));
  EXPECT_TRUE(italicAt(9));
  editor->HighlightMacros();  // off: nothing changes
  EXPECT_TRUE(boldAt(1));

  state.config.Highlight = 1;
  editor->HighlightMacros();
  // The text "aboldc xyzuw" has 12 characters, at positions 0 to 11, so the whole of it is
  // checked.
  for (int p = 0; p < 12; ++p) {
    EXPECT_FALSE(boldAt(p)) << p;
    EXPECT_FALSE(italicAt(p)) << p;
  }
  // New text never inherits the old text's formatting.
  state.config.Highlight = 0;
  editor->LoadFile(path);
  QTextCursor c = eText->textCursor();
  // Puts the caret inside the bold run at 1 to 4. Text inserted with the format found at the caret
  // would come out bold.
  c.setPosition(3);
  eText->setTextCursor(c);
  editor->SetText("plain");
  EXPECT_FALSE(boldAt(2));
}

// Both ways of not loading leave the text, the file name and the label alone. They differ in the
// message: a cancelled dialog says nothing, while a file that cannot be read is reported by name.
TEST_F(TemplateEditorTest, CancelledOrFailedLoadChangesNothing) {
  state.config.TextFileName = "/old.txt";
  editor->SetText("keep $me");
  editor->bTextLoadClick();  // no answer queued: Cancel
  platform.dialogs.answers.push_back(QString::fromStdString((dir / "missing.txt").string()));
  editor->bTextLoadClick();
  EXPECT_EQ(editor->Text(), "keep $me\r\n");
  EXPECT_EQ(state.config.TextFileName, "/old.txt");
  EXPECT_EQ(sLT->text(), "*");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("missing.txt"));
}

TEST_F(TemplateEditorTest, SaveWritesPlainCrLfTextAndKeepsStatusLine) {
  state.config.TextFileName = "/old.txt";
  editor->SetText(std::string("$h1 строка\nвторая\u00A0$2"));
  editor->HighlightMacros();
  auto path = dir / "out.txt";
  // The old contents take 28 bytes and the new ones 23 in Windows-1251, so a save that did not cut
  // the file would leave 5 old bytes at its end.
  dir.Write("out.txt", "old contents that are longer");
  platform.dialogs.answers.push_back(QString::fromStdString(path.string()));
  // A file name written straight into the settings is not enough to save without asking: the
  // dialog still opens, as the one entry in saveFilters shows.
  editor->bTextSaveClick();
  EXPECT_EQ(ReadAll(path), W("$h1 строка\r\nвторая\u00A0$2\r\n"));  // a new file: Windows-1251
  EXPECT_EQ(state.config.TextFileName, path.string());
  EXPECT_EQ(sLT->text(), "/old.txt");  // no pass
  EXPECT_EQ(platform.dialogs.saveFilters, std::vector<int>({1}));

  // Loading it back gives the same text, formatted only by the pass after the load.
  platform.dialogs.answers.push_back(QString::fromStdString(path.string()));
  editor->bTextLoadClick();
  EXPECT_EQ(editor->Text(), std::string("$h1 строка\r\nвторая\u00A0$2\r\n"));
  EXPECT_EQ(Marked(eText), Q(std::string("$[h1] строка\nвторая\u00A0$[2]")));
}

TEST_F(TemplateEditorTest, FailedOrCancelledSaveKeepsTheFileName) {
  state.config.TextFileName = "/old.txt";
  editor->bTextSaveClick();  // Cancel
  // The folders in this path do not exist, so the file cannot be created. The name must change
  // only after a save that worked.
  platform.dialogs.answers.push_back(QString::fromStdString((dir / "no" / "such" / "dir.txt").string()));
  editor->bTextSaveClick();
  EXPECT_EQ(state.config.TextFileName, "/old.txt");
  // One message from two attempts, since cancelling is not an error.
  EXPECT_EQ(platform.errors.shown.size(), 1u);
}

TEST_F(TemplateEditorTest, ClearEmptiesTheTextAndForgetsTheFile) {
  state.config.TextFileName = "/old.txt";
  // Brings the file name into the label first. Clearing runs no pass, so the label goes on showing
  // the old name while the setting is already empty.
  editor->HighlightMacros();
  editor->bTextClearClick();
  EXPECT_EQ(editor->Text(), "");
  EXPECT_EQ(state.config.TextFileName, "");
  EXPECT_EQ(sLT->text(), "/old.txt");
}

// Copy and Cut are enabled only while something is selected; Paste does not depend on the
// selection. The clicks go through the real clipboard: "one" is copied from 0 to 3 and pasted at
// 7, which gives "one twoone", and cutting 3 to 7 then takes out " two".
TEST_F(TemplateEditorTest, ClipboardButtonsFollowTheSelection) {
  editor->SetText("one two");
  Select(3, 3);
  EXPECT_FALSE(Button("bTextCopy")->isEnabled());
  EXPECT_FALSE(Button("bTextCut")->isEnabled());
  EXPECT_TRUE(Button("bTextPaste")->isEnabled());
  Select(0, 3);
  EXPECT_TRUE(Button("bTextCopy")->isEnabled());
  EXPECT_TRUE(Button("bTextCut")->isEnabled());
  Button("bTextCopy")->click();
  Select(7, 7);
  EXPECT_FALSE(Button("bTextCopy")->isEnabled());
  EXPECT_TRUE(Button("bTextPaste")->isEnabled());
  Button("bTextPaste")->click();
  EXPECT_EQ(editor->Text(), "one twoone\r\n");
  Select(3, 7);
  Button("bTextCut")->click();
  EXPECT_EQ(editor->Text(), "oneone\r\n");
  EXPECT_FALSE(Button("bTextCut")->isEnabled());
}

TEST_F(TemplateEditorTest, PastedTextArrivesPlainWithItsLineBreaks) {
  editor->SetText("");
  // One break of each kind, so that a pasted CR LF has to count as one line break and a lone CR as
  // one too.
  QApplication::clipboard()->setText(QStringLiteral("a\r\n$b\rc\nd"));
  Button("bTextPaste")->click();
  EXPECT_EQ(editor->Text(), "a\r\n$b\r\nc\r\nd\r\n");

  // Formatted text from another program brings its text, not its formatting.
  editor->SetText("");
  // Not deleted here, because the clipboard takes ownership of the data in setMimeData.
  auto* rich = new QMimeData;
  rich->setHtml(QStringLiteral("<b>bold</b> <i>it</i>"));
  rich->setText(QStringLiteral("bold it"));
  QApplication::clipboard()->setMimeData(rich);
  Button("bTextPaste")->click();
  EXPECT_EQ(editor->Text(), "bold it\r\n");
  QTextCursor c(eText->document());
  // Gives the format of the second character, inside the word that was bold in the HTML version.
  c.setPosition(2);
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

namespace {
// Renders the widget into an image and counts the pixels of exactly the marking red. Smoothed
// letter edges have mixed colours and are not counted, so callers should compare with a modest
// threshold and not an exact number.
int RedPixels(QWidget* w) {
  QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == QColor(255, 0, 0);
  return n;
}
}  // namespace

TEST_F(TemplateEditorTest, MarksReachTheScreenAfterAWholeTextPass) {
  // Long enough that the layout of the whole text is redone in steps.
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "<p>$h1 and $other " + std::to_string(i) + "</p>\r\n";
  state.project.EditTags()->AddTag("h1", "a", 0);
  state.project.EditTags()->AddTag("other", "b", 0);
  editor->resize(600, 400);
  editor->show();
  // Marking stays off for the first layout, so the widths and the red count taken below are those
  // of unmarked text.
  state.config.Highlight = 0;
  editor->SetText(text);
  // Lets pending layout and paint work finish before anything is measured.
  QCoreApplication::processEvents();
  QTextDocument* doc = eText->document();
  // The width of a line as laid out now (asking for its rectangle lays it out if needed).
  auto width = [&](int blockNumber) {
    QTextBlock b = doc->findBlockByNumber(blockNumber);
    doc->documentLayout()->blockBoundingRect(b);
    return b.layout()->lineAt(0).naturalTextWidth();
  };
  // Block 3999 is the last one: the 4000 lines each end in a break, and the final break opens no
  // further block.
  const qreal plainFirst = width(0), plainLast = width(3999);
  EXPECT_EQ(RedPixels(eText->viewport()), 0);

  state.config.Highlight = 1;
  SelectTag(0);
  QCoreApplication::processEvents();
  EXPECT_GT(RedPixels(eText->viewport()), 20);
  // Bold names are wider: the lines were laid out again, at the top and at the far end.
  EXPECT_GT(width(0), plainFirst);
  EXPECT_GT(width(3999), plainLast);
  EXPECT_TRUE(Marked(eText).startsWith("<p>$«h1» and $‹other› 0</p>\n"));
  EXPECT_TRUE(Marked(eText).endsWith("<p>$«h1» and $‹other› 3999</p>"));
}

// Checks both halves of a staged load: during it the editor is read-only and reports itself as
// loading, but Text() already returns everything; after it, editing, marks and undo work normally.
// The length is built from the editor's own limit plus a mebibyte, so the test still covers a
// staged load if the limit changes.
TEST_F(TemplateEditorTest, LongTextComesInPiecesWhileTheWindowStaysResponsive) {
  // Lines of every break style and of many lengths, so that pieces end at each kind of break
  // and at empty lines; a macro on the last line.
  const char* breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
  std::string text;
  // The name, the line length and the break repeat with periods 7, 997 and 5, which share no
  // factor, so lengths and kinds of break meet in changing combinations.
  for (int i = 0; text.size() < TemplateEditor::kTakenAtOnce + (1u << 20); ++i)
    text +=
        "<p>$w" + std::to_string(i % 7) + " " + std::string(static_cast<size_t>(i % 997), 'x') + "</p>" + breaks[i % 5];
  text += "end $last";
  const std::string whole = editor_text::CrLfLines(text);
  // Guards the expected value itself: the last 11 characters are the closing words and the CR LF
  // that was missing in the input.
  ASSERT_EQ(whole.substr(whole.size() - 11), "end $last\r\n");

  editor->SetText(text);
  EXPECT_TRUE(editor->Loading());
  EXPECT_TRUE(eText->isReadOnly());
  // The text is plain ASCII, so its bytes can be compared with the document's characters. Less
  // than half of it may have reached the document by now.
  EXPECT_LT(eText->document()->characterCount(), static_cast<int>(text.size() / 2));
  EXPECT_EQ(editor->Text(), whole);  // the whole text, though part of it is still to come

  int turns = 0;
  // The limit on turns makes a load that gets stuck fail the checks below instead of hanging the
  // test run.
  while (editor->Loading() && turns < 1000) {
    QCoreApplication::processEvents();
    ++turns;
  }
  EXPECT_GT(turns, 2);  // more than one piece, each from the event loop
  EXPECT_FALSE(editor->Loading());
  EXPECT_FALSE(eText->isReadOnly());
  EXPECT_EQ(editor->Text(), whole);
  // No pass was asked for here, so the load itself has to finish by marking the text, down to its
  // last line.
  EXPECT_TRUE(Marked(eText).endsWith("\nend $[last]"));
  // Editing and undoing work as after any load; the load itself is no step to undo.
  QTextCursor c(eText->document());
  c.insertText("x");
  eText->document()->undo();
  EXPECT_EQ(editor->Text(), whole);
  // The one step there was has just been undone. Anything left would be a piece of the load, and
  // undoing that would take away part of the template.
  EXPECT_FALSE(eText->document()->isUndoAvailable());
}

TEST_F(TemplateEditorTest, ANewTextOrClosingEndsTheLoadingOfALongOne) {
  std::string text;
  while (text.size() < TemplateEditor::kTakenAtOnce + (1u << 20)) text += "$a long line of the template\r\n";
  editor->SetText(text);
  ASSERT_TRUE(editor->Loading());
  // The rest of the long text is still waiting at this point and must be dropped, or it would end
  // up behind the short one.
  editor->SetText("short");
  EXPECT_FALSE(editor->Loading());
  EXPECT_FALSE(eText->isReadOnly());
  // Gives any leftover step of the old load its chance to run, so that the next check would catch
  // it.
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->Text(), "short\r\n");

  editor->SetText(text);
  ASSERT_TRUE(editor->Loading());
  // The remaining piece must not be delivered to an editor that is gone; the events processed next
  // would bring that out. The fixture's widget pointers are invalid from here on.
  editor.reset();  // the window closes mid-way
  QCoreApplication::processEvents();
}

TEST_F(TemplateEditorTest, LongLinesScrollInsteadOfWrapping) {
  editor->resize(300, 200);
  editor->show();
  // Two lines with no place to break and, between the x and y runs, one space where a wrapping
  // view would break the line.
  editor->SetText(std::string(2000, 'w') + "\r\n" + std::string(50, 'x') + " " + std::string(3000, 'y'));
  QCoreApplication::processEvents();
  EXPECT_EQ(eText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(eText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  for (QTextBlock b = eText->document()->begin(); b.isValid(); b = b.next()) {
    // Asks for the rectangle only to have the line laid out, since the line count is not
    // meaningful before that.
    eText->document()->documentLayout()->blockBoundingRect(b);
    EXPECT_EQ(b.layout()->lineCount(), 1) << b.blockNumber();
  }
  // The range left to scroll must be large, as the longest line is far wider than the 300 pixels
  // of the editor.
  EXPECT_GT(eText->horizontalScrollBar()->maximum(), 1000);
}

namespace {
// Collects what a widget is asked to draw again.
struct Repaints : QObject {
  // Adds up the painted areas in the watched widget's own coordinates until a test resets it.
  QRegion region;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    // The event goes on to the widget, so watching does not stop it from painting.
    return false;
  }
};
}  // namespace

// Compares an editor that was changed piece by piece with one that gets the final text in one go.
// Marks, line widths and line counts must agree after each edit, and each line whose text or marks
// changed must have been repainted. This covers changes that split or join lines, where it is
// easiest to leave a neighbouring line outdated.
TEST_F(TemplateEditorTest, EditsLeaveEveryLineLaidOutAndDrawnAsInAFreshEditor) {
  // What the view shows of each line: how many lines it lays it out in, and how wide.
  auto shown = [](QPlainTextEdit* edit) {
    std::vector<std::pair<int, qreal>> lines;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
      edit->document()->documentLayout()->blockBoundingRect(b);  // lays the line out if it waits
      lines.emplace_back(b.layout()->lineCount(), b.layout()->lineAt(0).naturalTextWidth());
    }
    return lines;
  };
  const std::string start = "one $a two $b\r\nplain line\r\nother words\r\n$c three\r\nlast $d";
  struct Row {
    const char* what;
    // Positions in the whole document, with each break counting as one. The first line covers 0 to
    // 13 and the second starts at 14, so 13 to 14 is the break alone, and 12 to 18 takes the "b",
    // the break and "plai".
    int from, to;  // the selection replaced
    QString put;
  } rows[] = {
      {"letter before a macro", 2, 2, "x"},
      {"letter deleted", 2, 3, ""},
      {"selection over a break, text put", 12, 18, "x"},
      {"selection over a break, a break put", 12, 18, "\n"},
      {"break and text put inside a line", 16, 17, "y\nz"},
      {"break deleted", 13, 14, ""},
      {"break over plain lines, a break put", 20, 27, "\n"},
  };
  state.project.EditTags()->AddTag("c", "1", 0);
  editor->resize(600, 300);
  editor->show();
  // Shares the state with the edited editor, so both see the same tags, selection and delimiter.
  // It also gets the same size, to keep the layouts comparable.
  TemplateEditor fresh(state, workspace, platformRef);
  fresh.resize(600, 300);
  fresh.show();
  auto* freshText = fresh.findChild<QPlainTextEdit*>("eText");
  Repaints repaints;
  // The text area draws in its viewport, so the paint events have to be watched there.
  eText->viewport()->installEventFilter(&repaints);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    editor->SetText(start);
    SelectTag(-1);
    // Paints everything that is still due from setting the text. Only then is the region cleared,
    // so what it collects afterwards comes from the edit and the new colours.
    QCoreApplication::processEvents();
    const QStringList before = Marked(eText).split(u'\n');
    repaints.region = QRegion();
    // Not at the caret, whose line is drawn again anyway.
    QTextCursor c(eText->document());
    c.setPosition(r.from);
    c.setPosition(r.to, QTextCursor::KeepAnchor);
    c.insertText(r.put);
    SelectTag(0);  // recolours the one line with $c
    QCoreApplication::processEvents();
    // Every line that reads or is marked otherwise now was drawn again.
    const QStringList after = Marked(eText).split(u'\n');
    int n = 0;
    for (QTextBlock b = eText->document()->begin(); b.isValid(); b = b.next(), ++n) {
      // Lines are compared by number. After a split or a join, the lines below count as changed if
      // their text differs from what stood at that number, and a line beyond the old end is
      // checked in any case.
      if (n < before.size() && before[n] == after[n]) continue;
      const QRect caret = eText->cursorRect(QTextCursor(b));
      // For a rectangle, QRegion::contains is true as soon as the two overlap, so part of the
      // strip is enough. The strip leaves out one pixel at the top and bottom, so that a repaint
      // that only touches the line's edge from a neighbour does not count.
      EXPECT_TRUE(repaints.region.contains(QRect(0, caret.top() + 1, 40, caret.height() - 2))) << n;
    }
    // Goes through the public text, so the second editor knows nothing of the steps that led to
    // it.
    fresh.SetText(editor->Text());
    fresh.HighlightMacros();
    QCoreApplication::processEvents();
    EXPECT_EQ(Marked(eText), Marked(freshText));
    EXPECT_EQ(shown(eText), shown(freshText));
    EXPECT_EQ(eText->document()->lineCount(), freshText->document()->lineCount());
  }
}

// The project remembers the form of the file that was loaded, and a later save writes that form
// again. The text in the editor uses CR LF in each case, so for the page of LF lines the breaks
// have to be turned back on saving.
TEST_F(TemplateEditorTest, TemplatesAreSavedBackInTheEncodingTheyCameIn) {
  const std::string utf8 = "<p>$h1 — Съешь же ещё этих мягких французских булок</p>\r\n";
  struct Row {
    const char* what;
    std::string bytes;  // the file loaded, and saved back byte for byte
    TextForm form;
  } rows[] = {
      {"real UTF-8 with the byte-order mark",
       ReadAll(Fixture("utf8_bom_template_crlf.txt")),
       {TextEncoding::Utf8, true}},
      {"a real page of LF lines, as Linux editors save it",
       ReadAll(Fixture("utf8_gimp_help_page.html")),
       {TextEncoding::Utf8, false, true}},
      {"UTF-8", utf8, {TextEncoding::Utf8, false}},
      {"Windows-1251", W(utf8), {TextEncoding::Cp1251, false}},
  };
  // The output encoding is for new files: a loaded one keeps its own whichever is chosen.
  for (uint8_t output : {0, 1}) {
    state.config.FileEncoding = output;
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (output ? ", UTF-8 chosen" : ", Windows-1251 chosen"));
      auto path = dir.Write("in.txt", r.bytes);
      platform.dialogs.answers.push_back(QString::fromStdString(path.string()));
      editor->bTextLoadClick();
      // Compared inside EXPECT_TRUE, so that a mismatch does not print two whole pages.
      EXPECT_TRUE(editor->Text() == JoinLinesCrLf(SplitLines(DecodeText(r.bytes).text)));
      EXPECT_EQ(state.project.TemplateForm(), r.form);
      platform.dialogs.answers.push_back(QString::fromStdString((dir / "out.txt").string()));
      editor->bTextSaveAsClick();
      EXPECT_EQ(ReadAll(dir / "out.txt"), r.bytes);
    }
  }
  EXPECT_TRUE(platform.errors.shown.empty());
}

// A text begun after Clear has no form yet, so its first save takes the encoding from the
// settings. That save fixes the form for the saves that follow.
TEST_F(TemplateEditorTest, ANewTextIsSavedInTheOutputEncoding) {
  struct Row {
    uint8_t output;
    std::string bytes;
  } rows[] = {{0, W("новый $текст\r\n")}, {1, "новый $текст\r\n"}};
  for (const Row& r : rows) {
    // The loaded file is in the other encoding on purpose: UTF-8 when Windows-1251 is chosen, and
    // the reverse. An encoding kept from it would give the wrong bytes below.
    auto loaded = dir.Write("loaded.txt", r.output ? W("старый\r\n") : "старый\r\n");
    platform.dialogs.answers.push_back(QString::fromStdString(loaded.string()));
    editor->bTextLoadClick();
    editor->bTextClearClick();  // a new text: the loaded file's encoding is forgotten
    state.config.FileEncoding = r.output;
    editor->SetText(std::string("новый $текст"));
    platform.dialogs.answers.push_back(QString::fromStdString((dir / "new.txt").string()));
    editor->bTextSaveClick();
    EXPECT_EQ(ReadAll(dir / "new.txt"), r.bytes) << int(r.output);
    // Saved, it is a file of that encoding: the choice made later does not change it.
    state.config.FileEncoding = !r.output;
    editor->bTextSaveClick();  // into its own file now, without a dialog
    EXPECT_EQ(ReadAll(dir / "new.txt"), r.bytes) << int(r.output);
  }
}

// A UTF-8 page loads without a word and keeps every character; saved in Windows-1251, the
// one it lacks becomes "?" and is told once.
TEST_F(TemplateEditorTest, AUtf8TemplateKeepsEveryCharacterAndOnlyAWindows1251SaveTellsWhatItLost) {
  const std::string path = Fixture("utf8_gimp_help_arrow_on_line_44.html");
  platform.dialogs.answers.push_back(QString::fromStdString(path));
  editor->bTextLoadClick();
  EXPECT_EQ(state.config.TextFileName, path) << "the load succeeds";
  EXPECT_NE(editor->Text().find(std::string("Показать в менеджере файлов")), std::string::npos);
  EXPECT_NE(editor->Text().find("→"), std::string::npos);
  EXPECT_TRUE(platform.errors.shown.empty());

  platform.dialogs.answers.push_back(QString::fromStdString((dir / "same.html").string()));
  editor->bTextSaveAsClick();
  // Compared as raw bytes, so a changed line break or byte-order mark would fail as well as a
  // changed character.
  EXPECT_EQ(ReadAll(dir / "same.html"), ReadAll(path)) << "saved back in its own form, byte for byte";
  EXPECT_TRUE(platform.errors.shown.empty());

  // Replaces the remembered UTF-8 form, so the next save has to convert. The default form leads to
  // Windows-1251, as the message below confirms.
  state.project.SetTemplateForm(TextForm{});
  const std::string cp = (dir / "cp1251.html").string();
  platform.dialogs.answers.push_back(QString::fromStdString(cp));
  editor->bTextSaveAsClick();
  // One message for the whole save. It has to exist before its text is read.
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(platform.errors.shown[0].toStdString(),
            "Файл «" + cp +
                "» записан в Windows-1251; знаков, которых нет в этой кодировке, заменено на «?»: 1. "
                "Первый из них — «→» (U+2192) в строке 44.");
}

// Every sample, with and without the byte-order mark: loaded without a word, shown whole in
// the editor, saved back byte for byte; saved as a new Windows-1251 file, only the characters
// it lacks become "?", told once with the count and the first one's line.
TEST_F(TemplateEditorTest, TextsInsideAndOutsideWindows1251LoadWholeAndSaveBack) {
  editor->resize(800, 600);
  editor->show();
  // The visibility and size checks that follow mean little until the window system has really
  // shown the window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  EXPECT_TRUE(eText->isVisible());
  EXPECT_GT(eText->width(), 400);
  EXPECT_GT(eText->height(), 200);
  for (const UnicodeSample& s : kUnicodeSamples) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(std::string(s.what) + (bom.empty() ? "" : ", with the byte-order mark"));
      // The list grows over the whole test, so it is emptied for each sample; the checks below
      // count only messages of this round.
      platform.errors.shown.clear();
      const std::string text = "<p>" + s.text + "</p>\r\n$h1 " + s.text + "\r\n";
      const auto path = dir.Write("in.txt", bom + text);
      platform.dialogs.answers.push_back(QString::fromStdString(path.string()));
      editor->bTextLoadClick();
      EXPECT_TRUE(platform.errors.shown.empty()) << "loading a UTF-8 file says nothing";
      EXPECT_EQ(editor->Text(), text);
      EXPECT_EQ(eText->document()->blockCount(), 2);  // the last line break adds no empty line
      EXPECT_EQ(eText->document()->firstBlock().text(), QString::fromStdString("<p>" + s.text + "</p>"));
      EXPECT_EQ(eText->document()->firstBlock().next().text(), QString::fromStdString("$h1 " + s.text));

      platform.dialogs.answers.push_back(QString::fromStdString((dir / "back.txt").string()));
      editor->bTextSaveAsClick();
      // The mark is no part of Text(), yet it has to be back in the file if the loaded one had it.
      EXPECT_EQ(ReadAll(dir / "back.txt"), bom + text);
      EXPECT_TRUE(platform.errors.shown.empty());

      state.project.SetTemplateForm(std::nullopt);  // a new file, in the output encoding: Windows-1251
      state.config.FileEncoding = 0;
      const std::string cp = (dir / "cp.txt").string();
      platform.dialogs.answers.push_back(QString::fromStdString(cp));
      editor->bTextSaveAsClick();
      // The file must match a direct conversion of the text, replacements included, whether or not
      // a message is shown.
      EXPECT_EQ(ReadAll(cp), ToCp1251(text));
      if (s.outside == 0) {
        EXPECT_TRUE(platform.errors.shown.empty());
      } else {
        ASSERT_EQ(platform.errors.shown.size(), 1u);
        const std::string told = platform.errors.shown[0].toStdString();
        // The full stop and space after the number belong to the pattern, so an expected 2 does
        // not match a reported 20.
        EXPECT_NE(told.find("заменено на «?»: " + std::to_string(2 * s.outside) + ". "), std::string::npos) << told;
        EXPECT_NE(told.find("в строке 1."), std::string::npos) << told;
      }
    }
  }
}
