// SPDX-License-Identifier: MIT
#include "gui/dictionary/DictionaryPage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

#include "core/dictionary/Synonyms.h"
#include "core/morphology/SharedMorphology.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "gui/common/QtText.h"

namespace {

// Runs the commands of the dictionary page. An editing command changes the dictionary in memory,
// writes it with Save and then refreshes the display; when the write fails, the error is shown and
// the refresh is skipped, but the change stays in memory. List rows hold only text: a row becomes
// a dictionary position directly while the whole dictionary is shown, and through foundWords_ or
// foundSynonyms_ after a search. The open entry is CurrentWord, a position kept in the config,
// which HasCurrent checks before it is used. Links between entries are stored as ids, not
// positions.
QString Row(const TudWord& word) {
  return QFrom1251(std::string(word.Text()) + " [" + std::to_string(word.SynonymCount()) + "]");
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

DictionaryPage::DictionaryPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("TabSheet7"));
  BuildPage();
}

std::filesystem::path DictionaryPage::DictPath() const {
  return std::filesystem::path(state_.locations.DictionaryPath());
}

bool DictionaryPage::Save() {
  try {
    state_.dictionary.SaveToFile(DictPath());
    return true;
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return false;
  }
}

int DictionaryPage::SelectedRow(QListWidget* box) {
  int row = box->currentRow();
  // A list can have a current row that is not selected, so both are tested. The test for a
  // negative row comes first, as item() gives null for it.
  if (row < 0 || !box->item(row)->isSelected()) return -1;
  return row;
}

void DictionaryPage::LoadDictionary() {
  // Starting from an empty dictionary keeps a load that stops part way from mixing old entries
  // with new ones.
  state_.dictionary = TudDictionary();
  try {
    state_.dictionary.LoadFromFile(DictPath());
  } catch (...) {
    RefreshWordList();
    throw;
  }
  RefreshWordList();
}

// ---- Display ----

void DictionaryPage::RefreshWordList() {
  const bool whole = bShowDic_->isChecked();
  bFindWord_->setEnabled(!whole);
  sDicCount_->setText(QStringLiteral("Всего в словаре слов: ") + QString::number(state_.dictionary.Count()));
  sDicSearch_->setText(whole ? QStringLiteral("Показан весь словарь")
                             : QStringLiteral("Результатов поиска: ") + QString::number(foundWords_.Count()));
  // Search rows are filled in by bFindWordClick; in that mode only the labels and the button
  // change here.
  if (!whole) return;
  BoxWords_->clear();
  foundWords_.Clear();
  QStringList rows;
  rows.reserve(state_.dictionary.Count());
  // One row for each position from 0 up, in order and with none left out: BoxWordsClick takes the
  // row number itself as the position, so filtering or sorting here would open the wrong entry.
  for (int32_t p = 0; p < state_.dictionary.Count(); ++p) rows << Row(state_.dictionary.GetWord(p));
  BoxWords_->addItems(rows);
}

void DictionaryPage::ShowCurrentWord() {
  if (!HasCurrent()) {
    eFindSyn_->clear();
    eEditWord_->clear();
    bEditWord_->setEnabled(false);
    BoxSyn_->clear();
    BoxWordForms_->clear();
    return;
  }
  const TudWord& word = state_.dictionary.GetWord(CurrentWord());
  eEditWord_->setText(QFrom1251(word.Text()));
  bEditWord_->setEnabled(true);
  // The kinds are also the button ids of ewMorph_. For a value outside 0 to 3 button() would give
  // null, so the choice is left as it was.
  if (word.Morphology >= 0 && word.Morphology <= 3) ewMorph_->button(word.Morphology)->setChecked(true);
  RefreshWordSynonyms();
  ShowWordForms(word);
}

void DictionaryPage::ShowWordForms(const TudWord& word) {
  BoxWordForms_->clear();
  const MorphologyAccess access = SharedMorphology(state_.locations.MorphologyFolders());
  if (!access.morphology) {
    // The reason is shown in the list itself and not in an error box, since this runs whenever an
    // entry is opened.
    BoxWordForms_->addItem(QString::fromStdString(access.reason));
    return;
  }
  // An apostrophe entry names its root; the forms are those of the word without it.
  std::string lemma = cp1251::Lower(word.Text());
  // For instance, лопат'а is looked up as лопата.
  std::erase(lemma, '\'');
  const std::vector<std::string> forms = access.morphology->FormsOf(lemma);
  if (forms.empty()) BoxWordForms_->addItem(QStringLiteral("Морфологии это слово неизвестно"));
  for (const std::string& f : forms) BoxWordForms_->addItem(QFrom1251(f));
}

void DictionaryPage::RefreshWordSynonyms() {
  BoxWordSyn_->clear();
  if (!HasCurrent()) return;
  TudWord& word = state_.dictionary.GetWord(CurrentWord());
  // Links to deleted entries are dropped here, so row i stays index i of the links.
  int32_t i = 0;
  while (i < word.SynonymCount()) {
    if (const TudWord* other = state_.dictionary.FindById(word.Synonyms()[static_cast<size_t>(i)])) {
      BoxWordSyn_->addItem(QFrom1251(other->Text()));
      ++i;
    } else {
      // i stays put, because the next link has moved into this place. With links to ids 5, 9 and 7
      // and no entry 9, 5 becomes row 0, 9 is removed at i = 1, and 7 is then read at i = 1 and
      // becomes row 1. The removal is in memory until the next Save.
      word.RemoveSynonym(i);
    }
  }
}

// ---- Word search and the list ----

void DictionaryPage::bFindWordClick() {
  BoxWords_->clear();
  foundWords_.Clear();
  // A new search closes the open entry, so the editing commands do nothing until another one is
  // chosen.
  CurrentWord() = -1;
  std::vector<std::string> texts;
  // texts and foundWords_ are filled side by side: the row of a text in the list is the index of
  // its position in foundWords_.
  state_.dictionary.FindAll(To1251(eFindWord_->text()), texts, foundWords_);
  for (const std::string& t : texts) BoxWords_->addItem(QFrom1251(t));
  RefreshWordList();
}

void DictionaryPage::eFindWordKeyDown(int key) {
  // Runs the search also while bFindWord is disabled.
  if (IsEnter(key)) bFindWordClick();
}

void DictionaryPage::bShowDicClick() {
  // When the box has just been unchecked, RefreshWordList leaves the list alone. Without this the
  // rows of the whole dictionary would stay, with no positions in foundWords_ behind them.
  BoxWords_->clear();
  RefreshWordList();
}

void DictionaryPage::BoxWordsClick() {
  const int row = SelectedRow(BoxWords_);
  if (row < 0) {
    CurrentWord() = -1;
    return;
  }
  if (bShowDic_->isChecked()) {
    CurrentWord() = row;
  } else {
    // A search row whose entry has since been deleted opens nothing.
    if (row >= foundWords_.Count() || !state_.dictionary.IsPosition(foundWords_[row])) return;
    CurrentWord() = foundWords_[row];
  }
  PageDic_->setCurrentIndex(kEdit);
  // The positions and their rows are cleared together, so bAddSynClick and bLinkSynClick cannot
  // use a row from the search made for another entry.
  foundSynonyms_.Clear();
  BoxSyn_->clear();
  ShowCurrentWord();
}

void DictionaryPage::SpeedButton2Click() { PageDic_->setCurrentIndex(kNew); }
void DictionaryPage::SpeedButton3Click() { PageDic_->setCurrentIndex(kGroup); }

void DictionaryPage::Page1Change() {
  PageDic_->setCurrentIndex(kNew);
  RefreshWordList();
}

// ---- Adding, editing, deleting ----

void DictionaryPage::bAddWordClick() {
  try {
    // If Add throws, the assignment does not happen and CurrentWord still names the entry that was
    // open.
    CurrentWord() = state_.dictionary.Add(TudWord(To1251(eNewWord_->text()), nwMorph_->checkedId()), true);
  } catch (const AppError& e) {
    ws_.ShowError(e.what());
    return;
  }
  if (!Save()) return;
  PageDic_->setCurrentIndex(kEdit);
  ShowCurrentWord();
  RefreshWordList();
}

void DictionaryPage::bAddNewWordsClick() {
  // Read raw: a no-break space inside an expression stays one, not a space.
  const std::vector<std::string> lines = SplitLines(RawTextTo1251(eNewWords_->document()->toRawText()));
  if (lines.empty()) return;
  // The whole group or none of it: a group cut short would link only some of its words.
  const auto words = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
  try {
    state_.dictionary.CheckIdsLeft(words, "Группа слов");
  } catch (const AppError& e) {
    ws_.ShowError(e.what());
    return;
  }
  // Positions of the new entries, used again after the last Add, so they are right only while Add
  // leaves earlier entries in their places. Three words get 3 * 2 = 6 links between them.
  std::vector<int32_t> added;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    CurrentWord() = state_.dictionary.Add(TudWord(line, groupMorph_->checkedId()), true);
    added.push_back(CurrentWord());
  }
  // A group of mutual synonyms: each new entry links every other one, in line order.
  for (int32_t a : added)
    for (int32_t b : added)
      if (a != b) state_.dictionary.GetWord(a).AddSynonym(state_.dictionary.GetWord(b).Id());
  if (!Save()) return;
  PageDic_->setCurrentIndex(kEdit);
  // CurrentWord was set by each Add in turn, so the entry opened is that of the last line that was
  // not empty.
  ShowCurrentWord();
  RefreshWordList();
}

void DictionaryPage::bEditWordClick() {
  if (!HasCurrent()) return;
  TudWord& word = state_.dictionary.GetWord(CurrentWord());
  word.SetText(To1251(eEditWord_->text()));
  word.Morphology = ewMorph_->checkedId();
  if (!Save()) return;
  RefreshWordList();
}

void DictionaryPage::bDelWordClick() {
  if (!HasCurrent()) return;
  // Links that other entries may still hold to this one are dropped by RefreshWordSynonyms when
  // those entries are next shown.
  state_.dictionary.Delete(CurrentWord());
  if (!Save()) return;
  PageDic_->setCurrentIndex(kNew);
  RefreshWordList();
}

// ---- Links ----

void DictionaryPage::bSearchSynClick() {
  BoxSyn_->clear();
  foundSynonyms_.Clear();
  std::vector<std::string> texts;
  state_.dictionary.FindAll(To1251(eFindSyn_->text()), texts, foundSynonyms_);
  for (const std::string& t : texts) BoxSyn_->addItem(QFrom1251(t));
}

void DictionaryPage::eFindSynKeyDown(int key) {
  if (IsEnter(key)) bSearchSynClick();
}

void DictionaryPage::bAddSynClick() {
  const int row = SelectedRow(BoxSyn_);
  if (row < 0 || !HasCurrent() || row >= foundSynonyms_.Count()) return;
  const int32_t chosen = foundSynonyms_[row];
  // The position dates from the last synonym search, and an entry may have been deleted since, so
  // it is checked before GetWord.
  if (!state_.dictionary.IsPosition(chosen)) return;
  // A one-way link: only the open entry changes. bLinkSynClick writes the link in both entries.
  state_.dictionary.GetWord(CurrentWord()).AddSynonym(state_.dictionary.GetWord(chosen).Id());
  if (!Save()) return;
  RefreshWordSynonyms();
}

void DictionaryPage::bLinkSynClick() {
  const int row = SelectedRow(BoxSyn_);
  if (row >= 0) {
    if (!HasCurrent() || row >= foundSynonyms_.Count()) return;
    const int32_t chosen = foundSynonyms_[row];
    if (!state_.dictionary.IsPosition(chosen)) return;
    TudDictionary& dict = state_.dictionary;
    dict.GetWord(CurrentWord()).AddSynonym(dict.GetWord(chosen).Id());
    dict.GetWord(chosen).AddSynonym(dict.GetWord(CurrentWord()).Id());
    if (!Save()) return;
    RefreshWordSynonyms();
  }
  RefreshWordList();
}

void DictionaryPage::bDelSynClick() {
  const int row = SelectedRow(BoxWordSyn_);
  if (row >= 0) {
    if (!HasCurrent()) return;
    TudWord& word = state_.dictionary.GetWord(CurrentWord());
    // Row and link index agree because RefreshWordSynonyms lists the links in order and drops dead
    // ones; the range is still checked before the removal.
    if (row >= word.SynonymCount()) return;
    word.RemoveSynonym(row);
    if (!Save()) return;
    RefreshWordSynonyms();
  }
  RefreshWordList();
}

// ---- Find Synonyms ----

void DictionaryPage::bGetSynsClick() {
  // Work goes on in a copy, so the project's text is untouched until SetTemplateText.
  std::string text = state_.project.TemplateText();
  // The views hear of the new tags once the text holds their markers.
  ProjectModel::TagsEdit tags = state_.project.EditTags();
  if (state_.config.SynonymMorphology) {
    // Read the first time it is needed; without it the command says why and changes nothing.
    const MorphologyAccess access = SharedMorphology(state_.locations.MorphologyFolders());
    if (!access.morphology) {
      ws_.ShowError(access.reason);
      return;
    }
    FindSynonyms(text, *tags, state_.dictionary, state_.config.Delimiter, *access.morphology);
  } else {
    FindSynonyms(text, *tags, state_.dictionary, state_.config.Delimiter);
  }
  // Stored while tags is still in scope. The edit ends at the closing brace, after the text has
  // been set; ending it earlier would turn that order round.
  state_.project.SetTemplateText(text);
}
