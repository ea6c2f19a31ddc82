// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <string>
#include <string_view>

#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/ProjectModel.h"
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
  // Replaces the whole text (ProjectModel::SetTemplateText): a long one comes in in pieces,
  // the editor read-only meanwhile.
  void SetText(std::string_view text);
  static constexpr size_t kTakenAtOnce = ProjectModel::kTakenAtOnce;
  // True while the rest of a long text is still coming in.
  bool Loading() const;
  // Loads a Rich Text Format file, or a plain text in UTF-8 or Windows-1251 (DecodeText) whose
  // form a save keeps; characters that became '?' are told in a box once the text is in. The
  // template is then that file's, unchanged. Throws AppError.
  void LoadFile(const std::string& path);
  // The highlighting pass: marks the macros (when Highlight is on), puts the caret back
  // without a selection and shows TextFileName in sLT.
  void HighlightMacros();

  // The toolbar's and the editor's handlers.
  void bTextClearClick();
  void bTextLoadClick();
  void bTextSaveClick();
  // "Сохранить как..": always asks for the file.
  void bTextSaveAsClick();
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
  // "Пример текста" (beside Размножить): the preview window with the run's first text
  // (TextPreview).
  void bPreviewClick();
  class TextPreview* Preview() const {
    return preview_;
  }

  // Whether releasing this key runs a pass: the main 4 and 5 keys (Shift gives "$" and "%"),
  // keypad * and +, Enter, Backspace, Space and Delete, whatever the modifiers.
  // `scanCode` is the event's native scan code, read only when `x11KeyCodes` says it is an
  // X11 or Wayland keycode.
  static bool IsPassKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool x11KeyCodes);

 signals:
  void bGetTagsClicked();
  void bGetSynsClicked();
  void bOptionsClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolbar(QWidget* toolbar);
  // The "Учитывать морфологию" option in the drop-down of Find Synonyms' button.
  void AddMorphologyOption(class QToolButton* getSyns);
  // Follows the project: the marks and the caret around a replaced text, the status line.
  void FollowProject();
  // The marking part of the pass: the chosen tag's colour, the lines to mark again.
  void Remark();
  void ShowFileName();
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
  class QAction* bTextSaveAs_ = nullptr;  // in the drop-down of Save
  class TextPreview* preview_ = nullptr;  // made at its first use
};
