// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/macros/TagFile.h"
#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

class QComboBox;
class QGroupBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class PossibleTextsLabel;

// The tag panel right of the editor (GroupBox3): tag fields, the table eTemplates, the
// tag-store buttons and bGo.
//
// Table rows: Qt row q shows TagStore line q; the horizontal header stands for the fixed
// header row, so "tag row r" (1-based, 0 for none) is Qt row r - 1.
class TagPanel : public QWidget {
  Q_OBJECT
 public:
  TagPanel(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

  // Shows the store again. Throws AppError when the first line names no tag (the store is
  // then cleared and TagFileName emptied) and ConversionError for a line whose order field
  // is not a number (the rows before it are shown).
  void RefreshTagGrid();
  // A tag file's lines, read and checked by LoadTagFile. A file that is no tag file is
  // refused as RefreshTagGrid refuses a store whose first line names no tag: the store and
  // TagFileName are emptied and AppError says so. Throws AppError when it cannot be read.
  std::vector<std::string> LoadTagLines(const std::string& path, TagFileNotes& notes);
  // Replaces the store with a tag file's lines (LoadTagLines); the store is then that file's.
  void LoadTags(const std::string& path, TagFileNotes& notes);
  // Button states and captions; selects the row of the tag named in eKey. May throw what
  // eTemplatesClick throws.
  void UpdateTagEditor();
  // Loads the selected row into the fields. Throws ConversionError for a malformed order.
  void eTemplatesClick();
  // Fits the panel's controls to its width w.
  void SplitMoved(int w);
  // bGo's place, which follows the width of its group.
  void FitGo();
  int KeyColumnWidth() const;
  void SetKeyColumnWidth(int width);
  // Start-up enables bGo, bTempClear, bTempLoad and bTempSave.
  void EnableCommands();

  // The commands of the panel. Each shows its own failure in an error box.
  void bApplyTagClick();
  void bDelTagClick();
  void bTempClearClick();
  void bTagFileClick();
  void bTempLoadClick();
  void bTempSaveClick();

 public slots:
  void bGetTagsClick();

 signals:
  void bGoClicked();
  void bPreviewClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  [[noreturn]] void RefuseWrongTagFile();
  // A press of bApplyTag: runs bApplyTagClick only while the button is enabled.
  void PressApply();
  // The selected tag row, 1-based; 0 when no tag row is selected.
  int SelectedRow() const;
  // Selects a tag row without running eTemplatesClick.
  void SelectRowQuietly(int row);
  void KeepSelection(int previousRow);
  // A new table: its first tag is loaded, or with none the fields are emptied.
  void StartAtFirstTag();
  void FitLabel2(int w);
  // Runs f; a failure is shown in an error box.
  void Guarded(const std::function<void()>& f);

  void OnSelectionChanged(const QItemSelection& selected);
  void OnCellClicked();

  AppState& state_;
  Workspace& ws_;
  Platform& platform_;

  QWidget* fields_ = nullptr;
  QLabel* label1_ = nullptr;
  QLineEdit* eValue_ = nullptr;
  QLabel* label2_ = nullptr;
  QLineEdit* eKey_ = nullptr;
  QComboBox* eVariant_ = nullptr;
  QPushButton* bDelTag_ = nullptr;
  QPushButton* bTagFile_ = nullptr;
  QPushButton* bApplyTag_ = nullptr;
  QTableWidget* eTemplates_ = nullptr;
  PossibleTextsLabel* sPossible_ = nullptr;
  QGroupBox* groupBox9_ = nullptr;
  QPushButton* bTempClear_ = nullptr;
  QPushButton* bTempLoad_ = nullptr;
  QPushButton* bTempSave_ = nullptr;
  QGroupBox* groupBox8_ = nullptr;
  QPushButton* bGo_ = nullptr;
  QPushButton* bPreview_ = nullptr;

  // While positive, selection changes made by the program do not load the row.
  int quiet_ = 0;
  // Set when a mouse press already moved the selection (and loaded the row), so the click
  // that follows does not load it a second time.
  bool rowChangedSincePress_ = false;
  // eValue dropped characters past its limit since a row was last loaded into it.
  bool eValueCut_ = false;
};
