// SPDX-License-Identifier: MIT
#include "gui/editor/TemplateEditor.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/macros/TagStore.h"
#include "core/template/RtfReader.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"
#include "gui/common/EditorText.h"
#include "gui/common/FixedColours.h"
#include "gui/common/UnsavedWork.h"
#include "gui/common/WrapLayout.h"
#include "gui/editor/MacroHighlighter.h"
#include "gui/editor/TextPreview.h"
#include "gui/editor/ToolbarIcons.h"

namespace {

QString ShownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The editor's layout, told of a change inside one line as a change of that line alone.
// Setting a line's marks is reported as the whole line taken out and put back; merged with
// the key press that caused it, that reads as a change running on into the lines below, for
// which the layout would draw the whole view again on every key.
class LineLayout : public QPlainTextDocumentLayout {
 public:
  explicit LineLayout(QTextDocument* doc) : QPlainTextDocumentLayout(doc), blocks_(doc->blockCount()) {
    // Connected before the highlighter, so the edit is noted before any line is marked.
    connect(doc, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
      edit_ = Edit{true, from, added};
    });
  }

 protected:
  void documentChanged(int from, int removed, int added) override {
    const Edit edit = std::exchange(edit_, Edit{});
    const int blocks = document()->blockCount();
    const QTextBlock b = document()->findBlock(from);
    if (blocks == blocks_ && b.isValid() && from + added <= b.position() + b.length()) {
      const int textEnd = b.position() + b.length() - 1;  // where the line's break stands
      // With as many lines as before, an edit whose new text stops short of the break put
      // in no line break and took none away; what else changed is this line's marks.
      const bool oneLine =
          edit.told ? edit.from >= b.position() && edit.from + edit.added <= textEnd : removed == added;
      if (oneLine) {
        from = b.position();
        removed = 0;
        added = 1;
      }
    }
    blocks_ = blocks;
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
  }

 private:
  struct Edit {
    bool told = false;
    int from = 0, added = 0;
  };
  int blocks_;
  Edit edit_;
};

QWidget* Spacer(QWidget* parent, const char* name, bool line) {
  QWidget* w;
  if (line) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    w = f;
  } else {
    w = new QWidget(parent);
  }
  w->setObjectName(QString::fromLatin1(name));
  w->setFixedWidth(8);
  return w;
}

}  // namespace

TemplateEditor::TemplateEditor(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("GroupBox2"));
  QString platformName = QGuiApplication::platformName();
  x11KeyCodes_ = platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The toolbar's buttons go on in a second row where the panel leaves too little width for
  // one: every command stays in sight, where a toolbar would hide the last ones behind a
  // button that only a main window's toolbar can expand.
  auto* toolbar = new QWidget(this);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  BuildToolbar(toolbar);
  layout->addWidget(toolbar);

  // A plain-text control lays out only the lines it shows, so a template of many megabytes
  // opens and takes typing as a small one does; it pastes plain text and still carries the
  // character formats of a loaded Rich Text Format file and of the highlighting.
  eText_ = new QPlainTextEdit(this);
  eText_->setObjectName(QStringLiteral("eText"));
  eText_->setAccessibleName(QStringLiteral("Текст шаблона"));
  // The project's document: the editor shows the template, the project owns it.
  QTextDocument* document = state_.project.Document();
  document->setDocumentLayout(new LineLayout(document));
  eText_->setDocument(document);
  eText_->setFrameShape(QFrame::NoFrame);
  // A long line of HTML scrolls sideways; it is never wrapped.
  eText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  eText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  eText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Georgia"));
  font.setStyleHint(QFont::Serif);  // whatever serif face fontconfig offers where Georgia is missing
  font.setPixelSize(13);
  eText_->setFont(font);
  FixLightBackground(eText_, QColor(226, 239, 222));
  eText_->installEventFilter(this);
  layout->addWidget(eText_, 1);

  auto* status = new QFrame(this);
  status->setObjectName(QStringLiteral("GroupBox24"));
  status->setFixedHeight(29);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(6, 0, 6, 0);
  sLT_ = new QLabel(QStringLiteral("*"), status);
  sLT_->setObjectName(QStringLiteral("sLT"));
  statusLayout->addWidget(sLT_);
  layout->addWidget(status);

  highlighter_ = new MacroHighlighter(state_.config.Highlight, eText_->document());
  connect(eText_, &QPlainTextEdit::selectionChanged, this, &TemplateEditor::eTextSelectionChange);
  FollowProject();

  SetText("<h1>Качественное Размножение $h1</h1>\r\n<p>Программа Scriptorix $1 для размножения $2.</p>");
  state_.project.SetTemplateModified(false);  // the window's own start text: nothing to lose
  eTextSelectionChange();
}

void TemplateEditor::FollowProject() {
  ProjectModel& p = state_.project;
  connect(&p, &ProjectModel::TemplateAboutToBeReplaced, this, [this] {
    // With Highlight on, the new text is marked line by line as it goes in, so the pass that
    // follows has nothing left to do. With it off, the new lines simply have no marks.
    if (state_.config.Highlight) UpdateMarking();
  });
  connect(&p, &ProjectModel::TemplateReplaced, this, [this] {
    if (state_.config.Highlight) highlighter_->ClearStale();
    documentStyled_ = false;
    // The caret at the start with the plain format, as a new text is shown: it must not
    // carry bold from wherever it stood into what is typed next.
    QTextCursor caret(eText_->document());
    caret.setCharFormat(QTextCharFormat());
    eText_->setTextCursor(caret);
  });
  connect(&p, &ProjectModel::TemplateLoadingChanged, this, [this](bool loading) { eText_->setReadOnly(loading); });
  // A chosen tag runs the whole pass; a change of the tags re-marks what their names mark.
  connect(&p, &ProjectModel::TagChosen, this, &TemplateEditor::HighlightMacros);
  connect(&p, &ProjectModel::TagsChanged, this, &TemplateEditor::Remark);
  connect(&p, &ProjectModel::OptionsChanged, this, &TemplateEditor::HighlightMacros);
}

bool TemplateEditor::Loading() const { return state_.project.TemplateLoading(); }

void TemplateEditor::BuildToolbar(QWidget* toolbar) {
  auto* row = new WrapLayout(toolbar);
  row->setContentsMargins(0, 2, 0, 2);
  auto picture = [&](const char* name, const QString& hint, int pictureIndex, void (TemplateEditor::*handler)(),
                     const QKeySequence& keys = {}) {
    auto* b = new QToolButton(toolbar);
    b->setObjectName(QString::fromLatin1(name));
    // The tooltip shows the key; a screen reader reads the key from the shortcut itself.
    b->setToolTip(keys.isEmpty() ? hint : hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
    b->setAccessibleName(hint);  // a picture says nothing to a screen reader
    if (!keys.isEmpty()) b->setShortcut(keys);
    b->setIcon(EditorToolbarIcon(pictureIndex));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedWidth(33);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, handler);
    row->addWidget(b);
    return b;
  };
  auto text = [&](const char* name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(toolbar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
  };

  row->addWidget(Spacer(toolbar, "ToolButton2", false));
  picture("ToolButton3", QStringLiteral("Очистить текст"), 0, &TemplateEditor::bTextClearClick, QKeySequence::New);
  picture("ToolButton4", QStringLiteral("Зарузить текстовый файл"), 1, &TemplateEditor::bTextLoadClick,
          QKeySequence::Open);
  QToolButton* save =
      picture("ToolButton5", QStringLiteral("Сохранить текст"), 2, &TemplateEditor::bTextSaveClick, QKeySequence::Save);
  // "Сохранить как.." in the drop-down of Save, so the row keeps to the designed width; its key
  // belongs to the editor, as the buttons' keys do.
  save->setPopupMode(QToolButton::MenuButtonPopup);
  save->setFixedWidth(33 + save->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, save));
  auto* saveMenu = new QMenu(save);
  saveMenu->setToolTipsVisible(true);
  bTextSaveAs_ = saveMenu->addAction(EditorToolbarIcon(3), QStringLiteral("Сохранить текст как.."));
  bTextSaveAs_->setObjectName(QStringLiteral("bTextSaveAs"));
  bTextSaveAs_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  bTextSaveAs_->setToolTip(QStringLiteral("Сохранить текст как.. (") +
                           bTextSaveAs_->shortcut().toString(QKeySequence::NativeText) + u')');
  connect(bTextSaveAs_, &QAction::triggered, this, &TemplateEditor::bTextSaveAsClick);
  save->setMenu(saveMenu);
  addAction(bTextSaveAs_);
  bTextCut_ = picture("bTextCut", QStringLiteral("Вырезать"), 5, &TemplateEditor::bTextCutClick);
  bTextPaste_ = picture("bTextPaste", QStringLiteral("Вставить"), 6, &TemplateEditor::bTextPasteClick);
  bTextCopy_ = picture("bTextCopy", QStringLiteral("Скопировать"), 7, &TemplateEditor::bTextCopyClick);
  row->addWidget(Spacer(toolbar, "ToolButton1", true));
  connect(text("bGetTags", QStringLiteral("Собрать Метки"), QStringLiteral("Собрать все макросы из текста")),
          &QToolButton::clicked, this, &TemplateEditor::bGetTagsClicked);
  QToolButton* getSyns = text("bGetSyns", QStringLiteral("Найти Синонимы"), {});
  connect(getSyns, &QToolButton::clicked, this, &TemplateEditor::bGetSynsClicked);
  AddMorphologyOption(getSyns);
  // Both spintax commands behind one button, so the row fits the designed width.
  QToolButton* spintax = text("bSpintax", QStringLiteral("Spintax"), QStringLiteral("Импорт и экспорт spintax"));
  spintax->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(spintax);
  menu->setToolTipsVisible(true);
  auto command = [&](const char* name, const QString& caption, const QString& hint, void (TemplateEditor::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, handler);
  };
  command("bSpinImport", QStringLiteral("Импорт spintax.."),
          QStringLiteral("Шаблон из текста spintax: каждая группа {…|…} становится меткой"),
          &TemplateEditor::bSpinImportClick);
  command("bSpinExport", QStringLiteral("Экспорт spintax.."),
          QStringLiteral("Шаблон в spintax: каждый макрос с меткой становится группой {…|…}"),
          &TemplateEditor::bSpinExportClick);
  spintax->setMenu(menu);
  row->addWidget(Spacer(toolbar, "ToolButton9", false));
  connect(text("bOptions", QStringLiteral("Настройки.."), {}), &QToolButton::clicked, this,
          &TemplateEditor::bOptionsClicked);
}

std::string TemplateEditor::Text() const { return state_.project.TemplateText(); }

void TemplateEditor::SetText(std::string_view text) { state_.project.SetTemplateText(text); }

void TemplateEditor::LoadFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  if (!rtf::IsRtf(bytes)) {
    const DecodedText text = DecodeText(bytes);
    SetText(text.text);
    state_.project.MarkTemplateSaved(path, text.form);
    // The text is in: the notice does not fail the load.
    if (text.lost > 0) ws_.ShowError(text.LossMessage(path));
    return;
  }
  rtf::RtfDocument doc = rtf::ReadRtf(bytes);
  SetText(doc.text);
  state_.project.FinishLoading();  // the formatting needs the whole text in place
  ApplyStyleRuns(doc);
  // Saved, the text is plain text: a new file.
  state_.project.MarkTemplateSaved(path, std::nullopt);
}

void TemplateEditor::ApplyStyleRuns(const rtf::RtfDocument& doc) {
  if (doc.runs.empty()) return;
  QTextDocument* d = eText_->document();
  const int last = d->characterCount() - 1;
  // The reader's offsets count UTF-8 bytes and CR LF as two; the document counts UTF-16
  // units and a line break as one.
  size_t scanned = 0, units = 0;
  auto position = [&](size_t offset) {
    for (; scanned < offset && scanned < doc.text.size(); ++scanned) {
      const unsigned char b = static_cast<unsigned char>(doc.text[scanned]);
      if (b == '\r' || (b & 0xC0) == 0x80) continue;
      units += (b & 0xF8) == 0xF0 ? 2 : 1;
    }
    units += offset > scanned ? offset - scanned : 0;
    return static_cast<int>(std::min<size_t>(units, static_cast<size_t>(last)));
  };
  const bool undo = d->isUndoRedoEnabled();
  d->setUndoRedoEnabled(false);  // the file's formatting is not an edit the user can undo
  QTextCursor c(d);
  c.beginEditBlock();
  for (const rtf::StyleRun& run : doc.runs) {
    int from = position(run.start), to = position(run.start + run.length);
    if (to <= from) continue;
    QTextCharFormat f;
    if (run.bold) f.setFontWeight(QFont::Bold);
    if (run.italic) f.setFontItalic(true);
    if (run.underline) f.setFontUnderline(true);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
    documentStyled_ = true;
  }
  c.endEditBlock();
  d->setUndoRedoEnabled(undo);
}

void TemplateEditor::ClearDocumentStyles() {
  QTextDocument* d = eText_->document();
  QTextCharFormat regular;
  regular.setFontWeight(QFont::Normal);
  regular.setFontItalic(false);
  regular.setFontUnderline(false);
  regular.setFontStrikeOut(false);
  const bool undo = d->isUndoRedoEnabled(), modified = d->isModified();
  d->setUndoRedoEnabled(false);
  QTextCursor c(d);
  c.select(QTextCursor::Document);
  c.mergeCharFormat(regular);  // colours are left as they are
  d->setUndoRedoEnabled(undo);
  d->setModified(modified);  // the look changed, not the text a save writes
  documentStyled_ = false;
}

bool TemplateEditor::UpdateMarking() {
  MacroHighlighter::Marking m = highlighter_->CurrentMarking();
  m.delimiter = state_.config.Delimiter;
  const int sel = state_.project.SelectedTag();
  const TagStore& tags = state_.project.Tags();
  if (sel >= 0 && static_cast<size_t>(sel) < tags.Count()) {
    // The name as ParseTag gives it: the text before the first "|||", at most 255 characters,
    // empty for a line without "|||". Only the name is read, so a bad order field in the
    // selected line cannot make every key press fail.
    m.coloured = true;
    // In the highlighter's reading of a block, one byte per UTF-16 unit.
    const std::string_view name = utf8::CutChars(TagStore::NameField(tags.Line(static_cast<size_t>(sel))), 255);
    editor_text::BlockBytes(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), m.colourName);
    m.colourName = cp1251::Lower(m.colourName);
  } else if (sel == -1) {
    // No tag is chosen (none since start-up, or the tags were cleared): names are bold only.
    m.coloured = false;
    m.colourName.clear();
  }
  // Otherwise SelectedTag names no tag any more, and the colours stay as the last pass left them.
  if (m == highlighter_->CurrentMarking()) return false;
  highlighter_->SetMarking(std::move(m));
  return true;
}

void TemplateEditor::Remark() {
  if (!state_.config.Highlight) return;
  if (documentStyled_) ClearDocumentStyles();
  // Lines are re-marked as they change, so the whole text needs marking only for a new
  // delimiter or selection, or after lines changed while marking was off.
  if (UpdateMarking() || highlighter_->Stale()) highlighter_->MarkAll();
}

void TemplateEditor::ShowFileName() { sLT_->setText(ShownPath(state_.config.TextFileName)); }

void TemplateEditor::HighlightMacros() {
  if (!state_.config.Highlight) return;
  Remark();

  // The pass leaves the caret at the end of the selection, with nothing selected. The text is
  // unchanged, so that line and column are the same position. The view stays where it was.
  QTextCursor c = eText_->textCursor();
  if (c.hasSelection()) {
    const int h = eText_->horizontalScrollBar()->value(), v = eText_->verticalScrollBar()->value();
    c.setPosition(c.selectionEnd());
    eText_->setTextCursor(c);
    eText_->horizontalScrollBar()->setValue(h);
    eText_->verticalScrollBar()->setValue(v);
  }
  ShowFileName();
}

void TemplateEditor::bTextClearClick() {
  if (!MayReplace(state_, platform_, ws_, kTemplatePart)) return;
  SetText({});
  state_.project.MarkTemplateSaved({}, std::nullopt);  // a new, empty template: nothing to lose
}

void TemplateEditor::bTextLoadClick() {
  if (!MayReplace(state_, platform_, ws_, kTemplatePart)) return;
  std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Text, FileUse::Template);
  if (!chosen) return;
  std::string path = FsPath(*chosen);
  try {
    LoadFile(path);
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }
  // The pass a load ends with: the marks are already in, it shows the file in sLT.
  HighlightMacros();
}

void TemplateEditor::bTextSaveClick() { SaveTemplateFile(state_, platform_, ws_, false); }

void TemplateEditor::bTextSaveAsClick() { SaveTemplateFile(state_, platform_, ws_, true); }

void TemplateEditor::bPreviewClick() {
  if (!preview_) preview_ = new TextPreview(state_, ws_, window());
  preview_->ShowText(0);
  preview_->show();
  preview_->raise();
  preview_->activateWindow();
}

void TemplateEditor::bTextCutClick() { eText_->cut(); }
void TemplateEditor::bTextCopyClick() { eText_->copy(); }
void TemplateEditor::bTextPasteClick() { eText_->paste(); }

void TemplateEditor::eTextSelectionChange() {
  const bool selected = eText_->textCursor().hasSelection();
  bTextCopy_->setEnabled(selected);
  bTextCut_->setEnabled(selected);
  bTextPaste_->setEnabled(true);
}

// The marks themselves do not wait for these passes: the highlighter re-marks every line an
// edit touches as the edit happens (typing, pasting, undoing alike). The passes at key press
// and release still run at their moments for what else they do: the caret and sLT.
void TemplateEditor::eTextKeyPress(const QKeyEvent& event) {
  const QString typed = event.text();
  if (!typed.isEmpty() && IsWordChar(editor_text::UnitTo1251(typed.at(0).unicode()))) HighlightMacros();
}

void TemplateEditor::eTextKeyUp(const QKeyEvent& event) {
  if (IsPassKey(event.key(), event.modifiers(), event.nativeScanCode(), x11KeyCodes_)) HighlightMacros();
}

bool TemplateEditor::IsPassKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool x11KeyCodes) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Delete: return true;
    case Qt::Key_Asterisk:
    case Qt::Key_Plus: return keypad;
    case Qt::Key_4:
    case Qt::Key_5:
    case Qt::Key_Dollar:
    case Qt::Key_Percent: return !keypad;
    default: break;
  }
  // Under another layout the main 4 and 5 keys give other symbols with Shift; their keycodes
  // (13 and 14) still name the keys.
  return x11KeyCodes && !keypad && (scanCode == 13 || scanCode == 14);
}

bool TemplateEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eText_) {
    // Key press: before the character enters the text. Key release: after the key took effect.
    if (event->type() == QEvent::KeyPress) eTextKeyPress(*static_cast<QKeyEvent*>(event));
    else if (event->type() == QEvent::KeyRelease) eTextKeyUp(*static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}
