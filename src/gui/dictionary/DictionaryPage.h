// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <filesystem>

#include "core/dictionary/Dictionary.h"
#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The dictionary editor page (TabSheet7) and the Find Synonyms command.
class DictionaryPage : public QWidget {
  Q_OBJECT
 public:
  DictionaryPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

  // Start-up: replaces the dictionary with base.dic (none when the file is
  // missing). Throws AppError for a file that cannot be read or is damaged; the entries read
  // before the damage are kept. The list is refreshed either way.
  void LoadDictionary();

  void RefreshWordList();
  void ShowCurrentWord();
  void RefreshWordSynonyms();

 public slots:
  void Page1Change();
  void bGetSynsClick();

  void eFindWordKeyDown(int key);
  void bFindWordClick();
  void bShowDicClick();
  void BoxWordsClick();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void bAddWordClick();
  void bEditWordClick();
  void bDelWordClick();
  void bSearchSynClick();
  void eFindSynKeyDown(int key);
  void bAddSynClick();
  void bLinkSynClick();
  void bDelSynClick();
  void bAddNewWordsClick();
  // Imports a MyThes thesaurus chosen in the open dialog, on a worker thread.
  void bImportThesClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum DicPage { kNew = 0, kEdit = 1, kGroup = 2 };

  void BuildPage();
  std::filesystem::path DictPath() const;
  // Writes base.dic; a failure is shown and ends the command.
  bool Save();
  int32_t& CurrentWord() { return state_.config.CurrentWord; }
  bool HasCurrent() const { return state_.dictionary.IsPosition(state_.config.CurrentWord); }
  static int SelectedRow(QListWidget* box);
  // The forms the morphology knows of the entry, in BoxWordForms (read only).
  void ShowWordForms(const TudWord& word);

  AppState& state_;
  Workspace& ws_;
  Platform& platform_;

  TudIntList foundWords_;     // FoundWords: positions listed in BoxWords by the last search
  TudIntList foundSynonyms_;  // FoundSynonyms: positions listed in BoxSyn

  QLineEdit* eFindWord_ = nullptr;
  QPushButton* bFindWord_ = nullptr;
  QCheckBox* bShowDic_ = nullptr;
  QListWidget* BoxWords_ = nullptr;
  QLabel* sDicSearch_ = nullptr;
  QLabel* sDicCount_ = nullptr;
  QLabel* sImport_ = nullptr;
  QCheckBox* bImportLabelled_ = nullptr;  // the import keeps labelled synonyms
  QTabWidget* PageDic_ = nullptr;
  QLineEdit* eNewWord_ = nullptr;
  QButtonGroup* nwMorph_ = nullptr;
  QLineEdit* eEditWord_ = nullptr;
  QButtonGroup* ewMorph_ = nullptr;
  QPushButton* bEditWord_ = nullptr;
  QListWidget* BoxWordSyn_ = nullptr;
  QListWidget* BoxWordForms_ = nullptr;
  QLineEdit* eFindSyn_ = nullptr;
  QListWidget* BoxSyn_ = nullptr;
  QPlainTextEdit* eNewWords_ = nullptr;
  QButtonGroup* groupMorph_ = nullptr;
};
