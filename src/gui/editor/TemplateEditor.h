// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <string>
#include <string_view>

#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class MacroHighlighter;
namespace rtf {
struct RtfDocument;
}

// The left half of the editor page (GroupBox2): the toolbar, the template editor eText and
// the status line sLT.
class TemplateEditor : public QWidget {
  Q_OBJECT
 public:
  TemplateEditor(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

  // Every line followed by CR LF, in Windows-1251; "" for an empty editor. The whole text,
  // also while a long one is still coming in.
  std::string Text() const;
  // Replaces the whole text (lines split at CR LF, CR or LF); formatting is dropped. A text
  // of more than kTakenAtOnce bytes shows its beginning at once and takes the rest in
  // pieces from the event loop, so the window stays responsive; until the last piece the
  // editor is read-only and without undo.
  void SetText(std::string_view text);
  static constexpr size_t kTakenAtOnce = size_t{2} << 20;
  // True while the rest of a long text is still coming in.
  bool Loading() const { return pendingAt_ < pending_.size(); }
  // Loads a Rich Text Format file, or a plain text in UTF-8 or Windows-1251 (DecodeText) whose
  // form a save keeps; characters that became '?' are told in a box once the text is in.
  // Throws AppError.
  void LoadFile(const std::string& path);
  // The highlighting pass: marks the macros (when Highlight is on), puts the caret back
  // without a selection and shows TextFileName in sLT.
  void HighlightMacros();

  // The toolbar's and the editor's handlers.
  void bTextClearClick();
  void bTextLoadClick();
  void bTextSaveClick();
  void bTextCutClick();
  void bTextCopyClick();
  void bTextPasteClick();
  void eTextSelectionChange();
  void eTextKeyPress(const QKeyEvent& event);
  void eTextKeyUp(const QKeyEvent& event);
  // "Импорт spintax..": a spintax file becomes the template, its groups new tags.
  void bSpinImportClick();
  // "Экспорт spintax..": the template with its tagged macros as spintax groups, into a file.
  void bSpinExportClick();

  // Whether releasing this key runs a pass: the main 4 and 5 keys (Shift gives "$" and "%"),
  // keypad * and +, Enter, Backspace, Space and Delete, whatever the modifiers.
  // `scanCode` is the event's native scan code, read only when `x11KeyCodes` says it is an
  // X11 or Wayland keycode.
  static bool IsPassKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool x11KeyCodes);

 signals:
  void bGetTagsClicked();
  void bGetSynsClicked();
  void bOptionsClicked();
  // The text changed: typed, pasted, loaded or replaced.
  void TemplateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A path chosen in a file dialog, as the file system takes it.
  static std::string FsPath(const QString& chosen);
  void BuildToolbar(QWidget* toolbar);
  // The "Учитывать морфологию" option in the drop-down of Find Synonyms' button.
  void AddMorphologyOption(class QToolButton* getSyns);
  // Appends the next piece of a long text; the last one ends the loading.
  void TakeNextPiece();
  void StopLoading();
  void ApplyStyleRuns(const rtf::RtfDocument& doc);
  void ClearDocumentStyles();
  // Brings the highlighter's delimiter and colour up to date; true when they changed.
  bool UpdateMarking();

  AppState& state_;
  Workspace& ws_;
  Platform& platform_;
  QPlainTextEdit* eText_ = nullptr;
  QLabel* sLT_ = nullptr;
  QToolButton* bTextCut_ = nullptr;
  QToolButton* bTextCopy_ = nullptr;
  QToolButton* bTextPaste_ = nullptr;
  MacroHighlighter* highlighter_ = nullptr;
  bool x11KeyCodes_ = false;
  // The document holds bold, italic or underline from a loaded Rich Text Format file; the
  // next pass with Highlight on sets the text to regular style.
  bool documentStyled_ = false;
  // The part of a long text still to come, from pendingAt_ on, and what brings it in.
  std::string pending_;
  size_t pendingAt_ = 0;
  class QTimer* loader_ = nullptr;
};
