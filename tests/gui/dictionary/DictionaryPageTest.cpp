// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/morphology/SharedMorphology.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "gui/dictionary/DictionaryPage.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

const fs::path kData = SCX_TEST_DATA;

// Runs the page inside a whole main form, because the tests depend on tab switching and on the
// dictionary and current entry that the form's state holds. Each test has its own folder, so
// base.dic starts out absent.
class DictionaryPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    form->show();
    // Switching to the tab runs Page1Change, as the user's click does.
    form->findChild<QTabWidget*>("Page1")->setCurrentIndex(2);
  }

  // A missing widget is recorded as a failure and comes back as null. The helpers use the result
  // at once, so the name and the type must both match.
  template <typename T = QWidget>
  T* Get(const char* name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Near the left edge: a radio button or check box reacts only on its mark and caption.
  void Click(const char* name) {
    auto* b = Get<QAbstractButton>(name);
    // The click lands 8 pixels from the left, or in the middle of a button narrower than 16, and
    // halfway down.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
  }
  // The assertion leaves this helper only; the test that called it goes on.
  void ClickRow(const char* box, int row) {
    auto* list = Get<QListWidget>(box);
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << box << " row " << row;
    // visualItemRect is in viewport coordinates, so a row scrolled out of sight would be clicked
    // outside the visible area. An item view also takes its mouse events on the viewport, not on
    // the list itself.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  void Type(const char* name, const QString& text) {
    // Key by key; QTest::keyClicks knows only ASCII.
    auto* e = Get<QLineEdit>(name);
    // The keys insert at the cursor, so the old text has to go first or the check at the end would
    // fail.
    e->clear();
    for (QChar ch : text) {
      // The line edit inserts the text the event carries, so the key code need not stand for a
      // Cyrillic letter.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e, &press);
      QApplication::sendEvent(e, &release);
    }
    ASSERT_EQ(e->text(), text);
  }
  void Enter(const char* name) { QTest::keyClick(Get<QWidget>(name), Qt::Key_Return); }
  QStringList Rows(const char* box) {
    QStringList rows;
    auto* list = Get<QListWidget>(box);
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  // The inner tabs by index: 0 is for a new word, 1 edits the current entry and 2 takes a group of
  // words. SpeedButton2 leads to 0 and SpeedButton3 to 2.
  int PageDic() { return Get<QTabWidget>("PageDic")->currentIndex(); }
  // This is the form's live dictionary. Adding to it directly bypasses the page, so nothing is
  // saved and the lists stay as they are until they are refreshed.
  TudDictionary& Dict() { return form->State().dictionary; }
  // The position of the current entry in the dictionary, or -1 for none. It is not an id: after a
  // deletion the same number names the entry that moved up.
  int32_t Current() { return form->State().config.CurrentWord; }
  fs::path DicFile() { return dir / "base.dic"; }
  // The dictionary as base.dic holds it now.
  TudDictionary OnDisk() {
    TudDictionary d;
    d.LoadFromFile(DicFile());
    return d;
  }
  // The new-word tab is brought up first because a successful add switches to the edit tab. `kind`
  // is the object name of a radio button. Afterwards the added word is the current entry, which
  // many tests rely on.
  void AddWord(const QString& text, const char* kind = "bNWmorph1") {
    Click("SpeedButton2");
    Type("eNewWord", text);
    Click(kind);
    Click("bAddWord");
  }
  // Opens an entry from the whole-dictionary list.
  void Open(int position) { ClickRow("BoxWords", position); }
  // Searches for synonyms and chooses a row of the results.
  void ChooseSynonym(const QString& query, int row) {
    Type("eFindSyn", query);
    Enter("eFindSyn");
    ClickRow("BoxSyn", row);
  }

  // The form is declared last, so it is destroyed before the platform it uses and the folder its
  // files are in.
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

// Copies an entry's synonym ids, in their stored order and with duplicates, into a vector that can
// be compared with a literal one.
std::vector<int32_t> Links(const TudWord& w) { return {w.Synonyms().begin(), w.Synonyms().end()}; }

}  // namespace

TEST_F(DictionaryPageTest, StartsWithTheWholeDictionaryShownAndTheSearchButtonOff) {
  EXPECT_TRUE(Get<QCheckBox>("bShowDic")->isChecked());
  // Searching makes no difference while the whole dictionary is listed, so the button stays off
  // until bShowDic is cleared.
  EXPECT_FALSE(Get<QPushButton>("bFindWord")->isEnabled());
  EXPECT_EQ(Get<QLabel>("sDicSearch")->text(), "Показан весь словарь");
  EXPECT_EQ(Get<QLabel>("sDicCount")->text(), "Всего в словаре слов: 0");
  EXPECT_EQ(PageDic(), 0);
  EXPECT_EQ(Get<QTabWidget>("PageDic")->tabText(1), "Редактировать");
  EXPECT_TRUE(Get<QRadioButton>("bNWmorph1")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_EQ(Current(), -1);
}

TEST_F(DictionaryPageTest, AddingAWordShowsItAndRewritesTheFile) {
  AddWord("хлеб");
  AddWord("кот", "bNWmorph3");
  ASSERT_EQ(Dict().Count(), 2);
  const TudWord& cat = Dict().GetWord(1);
  EXPECT_EQ(cat.Id(), 1);
  // The buttons count from 1 and the stored kinds from 0, so bNWmorph3 gives 2.
  EXPECT_EQ(cat.Morphology, 2);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(PageDic(), 1);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "кот");
  EXPECT_TRUE(Get<QRadioButton>("bEWMorph3")->isChecked());
  EXPECT_TRUE(Get<QPushButton>("bEditWord")->isEnabled());
  EXPECT_TRUE(Rows("BoxWordSyn").isEmpty());
  // The number in brackets is how many synonym ids the entry holds.
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"хлеб [0]", "кот [0]"}));
  EXPECT_EQ(Get<QLabel>("sDicCount")->text(), "Всего в словаре слов: 2");
  // The whole file must equal the dictionary in memory byte for byte, so the first word has to be
  // in it as well as the one just added.
  EXPECT_EQ(ReadAll(DicFile()), Dict().ToBytes());
  EXPECT_EQ(Get<QLineEdit>("eNewWord")->text(), "кот");  // the field keeps its text
}

TEST_F(DictionaryPageTest, AGroupBecomesMutualSynonyms) {
  Click("SpeedButton3");
  EXPECT_EQ(PageDic(), 2);
  // The blank line and the line end after the last word must not become entries: five pieces of
  // text, three words.
  Get<QPlainTextEdit>("eNewWords")->setPlainText("один\n\nдва\nтри\n");
  Click("RadioButton2");
  Click("bAddNewWords");
  ASSERT_EQ(Dict().Count(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Dict().GetWord(p).Morphology, 1);
  // Ids were given out from 0 in the order of the lines. Each entry lists the other two and never
  // itself.
  EXPECT_EQ(Links(Dict().GetWord(0)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Links(Dict().GetWord(1)), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Links(Dict().GetWord(2)), (std::vector<int32_t>{0, 1}));
  // The last word of the group becomes the current entry, as if it had been added alone.
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(PageDic(), 1);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "три");
  EXPECT_EQ(Rows("BoxWordSyn"), (QStringList{"один", "два"}));
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"один [2]", "два [2]", "три [2]"}));
  EXPECT_EQ(OnDisk().ToBytes(), Dict().ToBytes());
}

TEST_F(DictionaryPageTest, AGroupKeepsNoBreakSpaces) {
  Click("SpeedButton3");
  // Qt's toPlainText turns no-break spaces into ordinary ones, so a page that read the field that
  // way would fail here.
  Get<QPlainTextEdit>("eNewWords")->setPlainText(QStringLiteral("хлеб\u00A0белый\nбатон"));
  Click("bAddNewWords");
  ASSERT_EQ(Dict().Count(), 2);
  // 0xA0 is the no-break space in Windows-1251, the form in which the entries keep their text.
  EXPECT_EQ(Dict().GetWord(0).Text(), W("хлеб") + "\xA0" + W("белый"));
  EXPECT_EQ(Dict().GetWord(1).Text(), W("батон"));
  EXPECT_EQ(OnDisk().GetWord(0).Text(), Dict().GetWord(0).Text());
}

TEST_F(DictionaryPageTest, EditingChangesTextAndKind) {
  AddWord("хлеб");
  // AddWord has left the new entry current and open on the edit tab, so there is no need to choose
  // it first.
  Type("eEditWord", "булка");
  Click("bEWMorph4");
  Click("bEditWord");
  EXPECT_EQ(Dict().GetWord(0).Text(), W("булка"));
  EXPECT_EQ(Dict().GetWord(0).Morphology, 3);
  EXPECT_EQ(Rows("BoxWords"), QStringList{"булка [0]"});
  EXPECT_EQ(OnDisk().GetWord(0).Text(), W("булка"));
}

TEST_F(DictionaryPageTest, LinkAddAndRemoveLinks) {
  AddWord("A");
  AddWord("B");
  Open(0);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(PageDic(), 1);

  ChooseSynonym("B", 0);
  // Links both ways: the current entry gets the id of the chosen one, and the chosen one gets the
  // current entry's.
  Click("bLinkSyn");
  EXPECT_EQ(Links(Dict().GetWord(0)), std::vector<int32_t>{1});
  EXPECT_EQ(Links(Dict().GetWord(1)), std::vector<int32_t>{0});
  EXPECT_EQ(Rows("BoxWordSyn"), QStringList{"B"});
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"A [1]", "B [1]"}));

  Click("bAddSyn");  // one way only; the list's counts stay as they were
  // A link that is already there is added again, so the same id now stands twice.
  EXPECT_EQ(Links(Dict().GetWord(0)), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(Links(Dict().GetWord(1)), std::vector<int32_t>{0});
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"A [1]", "B [1]"}));

  // Two rows now show "B". Deleting one takes away a single occurrence of the id and leaves the
  // other.
  ClickRow("BoxWordSyn", 0);
  Click("bDelSyn");
  EXPECT_EQ(Links(Dict().GetWord(0)), std::vector<int32_t>{1});
  EXPECT_EQ(Links(Dict().GetWord(1)), std::vector<int32_t>{0});  // the link back stays
  EXPECT_EQ(OnDisk().ToBytes(), Dict().ToBytes());
}

TEST_F(DictionaryPageTest, LinkingAnEntryToItselfListsItsIdTwice) {
  AddWord("A");
  ChooseSynonym("A", 0);
  Click("bLinkSyn");
  // A link both ways is two additions, and here both go to the same entry.
  EXPECT_EQ(Links(Dict().GetWord(0)), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Rows("BoxWordSyn"), (QStringList{"A", "A"}));
}

TEST_F(DictionaryPageTest, LinksToADeletedEntryAreDroppedWhenTheEntryIsOpened) {
  Click("SpeedButton3");
  Get<QPlainTextEdit>("eNewWords")->setPlainText("один\nдва\nтри");
  Click("bAddNewWords");
  // Position 1 is "два" with id 1, and both of the other entries have links to it.
  Open(1);
  Click("bDelWord");
  EXPECT_EQ(PageDic(), 0);
  // The counts still include the links to the deleted id, because deleting an entry does not go
  // through the others.
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"один [2]", "три [2]"}));
  EXPECT_EQ(Current(), 1);  // now names the entry that moved up
  // The file still holds the dangling links until the next save.
  EXPECT_EQ(Links(OnDisk().GetWord(0)), (std::vector<int32_t>{1, 2}));

  // Opening "один" looks up its ids 1 and 2. Nothing has id 1 any more, so it is dropped. Id 2 is
  // still "три", though that entry now stands at position 1: links go by id and survive the shift.
  Open(0);
  EXPECT_EQ(Rows("BoxWordSyn"), QStringList{"три"});
  EXPECT_EQ(Links(Dict().GetWord(0)), std::vector<int32_t>{2});
  // Saving the unchanged entry is enough to write the shortened list to the file.
  Click("bEditWord");
  EXPECT_EQ(Links(OnDisk().GetWord(0)), std::vector<int32_t>{2});
}

TEST_F(DictionaryPageTest, WithoutACurrentEntryTheCommandsChangeAndSaveNothing) {
  // Added past the page, so that there are entries but no current one and no base.dic.
  Dict().Add(TudWord("A"), true);
  Dict().Add(TudWord("B"), true);
  form->findChild<DictionaryPage*>("TabSheet7")->RefreshWordList();
  Get<QTabWidget>("PageDic")->setCurrentIndex(1);
  // With "B" chosen in the results, the only thing the link buttons lack is a current entry.
  ChooseSynonym("B", 0);
  ASSERT_EQ(Current(), -1);
  for (const char* button : {"bEditWord", "bDelWord", "bLinkSyn", "bAddSyn"}) {
    // click() works without the button being in view, and does nothing if it is disabled, so the
    // test holds whichever way the command is kept from running.
    Get<QAbstractButton>(button)->click();
    EXPECT_EQ(Dict().Count(), 2) << button;
    EXPECT_TRUE(Dict().GetWord(0).Synonyms().empty()) << button;
    EXPECT_TRUE(Dict().GetWord(1).Synonyms().empty()) << button;
    // A save would have created the file, so its absence shows that none was tried.
    EXPECT_FALSE(fs::exists(DicFile())) << button;
  }
  // The delete command needs a selected synonym row. One is put there by hand, so that the missing
  // current entry is what stops it.
  Get<QListWidget>("BoxWordSyn")->addItem("stale");
  Get<QListWidget>("BoxWordSyn")->setCurrentRow(0);
  Get<QAbstractButton>("bDelSyn")->click();
  EXPECT_FALSE(fs::exists(DicFile()));
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(DictionaryPageTest, WordSearchListsEntriesWhoseRootTheQueryContains) {
  // The apostrophe ends the root: "лопат", "лоп", and the whole word where there is none. The
  // query "лопатами" contains "лопат", "лопата" and "лоп", but not "вилы".
  for (const char* t : {"лопат'а", "вилы", "лопата", "лоп'атка"}) Dict().Add(TudWord(W(t)), true);
  form->findChild<DictionaryPage*>("TabSheet7")->RefreshWordList();
  Open(1);
  ASSERT_EQ(Current(), 1);

  // With the whole dictionary shown, Enter searches but the list is the whole dictionary again.
  Type("eFindWord", "лопатами");
  Enter("eFindWord");
  // A search drops the current entry even when the list shows the whole dictionary again.
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(Rows("BoxWords").size(), 4);
  EXPECT_EQ(Rows("BoxWords")[0], "лопат'а [0]");

  Click("bShowDic");  // unchecked: the list empties until the next search
  EXPECT_TRUE(Rows("BoxWords").isEmpty());
  EXPECT_TRUE(Get<QPushButton>("bFindWord")->isEnabled());
  EXPECT_EQ(Get<QLabel>("sDicSearch")->text(), "Результатов поиска: 0");

  Click("bFindWord");
  // Search results come without the bracketed counts that the full list has.
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"лопат'а", "лопата", "лоп'атка"}));
  EXPECT_EQ(Get<QLabel>("sDicSearch")->text(), "Результатов поиска: 3");
  ClickRow("BoxWords", 2);
  // A result row is not a position. Row 2 is the third match, and that is entry 3 because "вилы"
  // at position 1 was passed over.
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "лоп'атка");

  Type("eFindWord", "");
  Enter("eFindWord");
  // An empty query finds nothing, rather than everything.
  EXPECT_TRUE(Rows("BoxWords").isEmpty());
  EXPECT_EQ(Get<QLabel>("sDicSearch")->text(), "Результатов поиска: 0");

  Click("bShowDic");
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"лопат'а [0]", "вилы [0]", "лопата [0]", "лоп'атка [0]"}));
  EXPECT_EQ(Get<QLabel>("sDicSearch")->text(), "Показан весь словарь");
  EXPECT_FALSE(Get<QPushButton>("bFindWord")->isEnabled());
}

TEST_F(DictionaryPageTest, ASearchRowWhoseEntryWasDeletedOpensNothing) {
  for (const char* t : {"лопат'а", "вилы", "лопата"}) Dict().Add(TudWord(W(t)), true);
  form->findChild<DictionaryPage*>("TabSheet7")->RefreshWordList();
  Click("bShowDic");
  Type("eFindWord", "лопатами");
  Click("bFindWord");
  // The two rows stand for positions 0 and 2.
  ASSERT_EQ(Rows("BoxWords"), (QStringList{"лопат'а", "лопата"}));
  ClickRow("BoxWords", 1);
  Click("bDelWord");  // the results are not searched again: row 1 still names position 2
  ASSERT_EQ(Dict().Count(), 2);
  // Gives the page a current entry and a filled synonym list, so that any effect of the click on
  // the stale row would show.
  ClickRow("BoxWords", 0);
  ChooseSynonym("вилы", 0);
  ASSERT_EQ(Current(), 0);

  // This row still names position 2, but only positions 0 and 1 are left. The click must leave the
  // current entry, the edit field and the synonym results as they were.
  ClickRow("BoxWords", 1);
  EXPECT_EQ(Current(), 0);
  EXPECT_EQ(PageDic(), 1);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "лопат'а");
  EXPECT_EQ(Rows("BoxSyn"), QStringList{"вилы"});
}

TEST_F(DictionaryPageTest, ARowReachedWithTheKeysIsTheEntryTheButtonsActOn) {
  for (const char* t : {"один", "два", "три"}) Dict().Add(TudWord(W(t)), true);
  form->findChild<DictionaryPage*>("TabSheet7")->RefreshWordList();
  auto* words = Get<QListWidget>("BoxWords");

  // The whole dictionary: "Применить" changes the entry the arrow key moved to.
  Open(0);
  // Back to the new-word tab, so that finding the edit tab open below proves that the arrow key
  // opened the entry and not the earlier click.
  Click("SpeedButton2");
  QTest::keyClick(words, Qt::Key_Down);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(PageDic(), 1);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "два");
  Type("eEditWord", "двое");
  Click("bEditWord");
  EXPECT_EQ(Dict().GetWord(0).Text(), W("один"));
  EXPECT_EQ(Dict().GetWord(1).Text(), W("двое"));

  // Search results: "Удалить" removes the entry End moved to.
  Click("bShowDic");
  // The query runs all three words together, so every entry matches and the rows equal the
  // positions.
  Type("eFindWord", "одиндвоетри");
  Click("bFindWord");
  ASSERT_EQ(Rows("BoxWords"), (QStringList{"один", "двое", "три"}));
  ClickRow("BoxWords", 0);
  QTest::keyClick(words, Qt::Key_End);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Get<QLineEdit>("eEditWord")->text(), "три");
  Click("bDelWord");
  ASSERT_EQ(Dict().Count(), 2);
  // Had the delete acted on the row clicked before End was pressed, "один" would be gone and
  // "двое" would have moved to position 0.
  EXPECT_EQ(Dict().GetWord(1).Text(), W("двое"));
  EXPECT_EQ(OnDisk().Count(), 2);
}

TEST_F(DictionaryPageTest, SwitchingTabsBringsNewForward) {
  AddWord("A");
  EXPECT_EQ(PageDic(), 1);
  auto* page1 = Get<QTabWidget>("Page1");
  page1->setCurrentIndex(0);
  // Leaving the dictionary tab already puts the inner tabs back to the first one.
  EXPECT_EQ(PageDic(), 0);
  // Added behind the page's back: the row for "B" can only come from the refresh on returning to
  // the tab.
  Dict().Add(TudWord("B"), true);
  page1->setCurrentIndex(2);
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"A [0]", "B [0]"}));
}

TEST_F(DictionaryPageTest, AFailedSaveIsShownAndTheChangeStaysInMemory) {
  fs::create_directory(DicFile());  // a folder where the file should go: every save fails
  AddWord("A");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("base.dic"));
  // The word is added before the save is tried and is not taken out again when that fails.
  EXPECT_EQ(Dict().Count(), 1);
  EXPECT_EQ(PageDic(), 0);  // the steps after the save did not run
}

TEST_F(DictionaryPageTest, LoadDictionaryReadsBaseDicAndKeepsWhatADamagedFileHolds) {
  auto* page = form->findChild<DictionaryPage*>("TabSheet7");
  EXPECT_NO_THROW(page->LoadDictionary());  // no file: an empty dictionary
  EXPECT_EQ(Dict().Count(), 0);

  fs::copy_file(kData / "dict_two_entries.dic", DicFile());
  page->LoadDictionary();
  EXPECT_EQ(Dict().Count(), 2);
  EXPECT_EQ(Rows("BoxWords"), (QStringList{"хлеб [1]", "Белый хлеб [2]"}));

  // base.dic is there from the step before, and copy_file would report an error without the
  // overwrite option.
  fs::copy_file(kData / "dict_cut_in_third_record.dic", DicFile(), fs::copy_options::overwrite_existing);
  EXPECT_THROW(page->LoadDictionary(), AppError);
  EXPECT_EQ(Dict().Count(), 2);
  // Both files leave two entries, so the count alone could be left over from the first. "два" in
  // place of "Белый хлеб" shows that these are the records read before the cut.
  EXPECT_EQ(Dict().GetWord(1).Text(), W("два"));
  // The page brings its labels up to date even though the load ends in an exception.
  EXPECT_EQ(Get<QLabel>("sDicCount")->text(), "Всего в словаре слов: 2");
}

TEST_F(DictionaryPageTest, ImportingAThesaurusAddsItsWordsAndSaves) {
  AddWord("ХЛЕБ");
  platform.dialogs.answers.push_back(QString::fromStdString((kData / "thes_small.dat").string()));
  Click("bImportThes");
  EXPECT_EQ(platform.dialogs.openFilters, std::vector<int>{3});
  EXPECT_TRUE(platform.errors.shown.empty());
  // One entry was there and seven are new. The import finds "ХЛЕБ" whatever its case, keeps its
  // spelling and gives it the synonyms, instead of adding it a second time.
  ASSERT_EQ(Dict().Count(), 8);
  EXPECT_EQ(Dict().GetWord(0).Text(), W("ХЛЕБ"));
  EXPECT_EQ(Dict().SynonymsText(Dict().GetWord(0), ','), W("батон,булка,каравай"));
  EXPECT_EQ(Get<QLabel>("sImport")->text(), "Добавлено слов: 7, связей: 7, пропущено: 1");
  EXPECT_EQ(Rows("BoxWords").size(), 8);
  EXPECT_EQ(OnDisk().ToBytes(), Dict().ToBytes());

  // Cancelling the dialog or a file that is no thesaurus changes nothing.
  Click("bImportThes");
  platform.dialogs.answers.push_back(QString::fromStdString((kData / "dict_two_entries.dic").string()));
  Click("bImportThes");
  // The cancelled dialog reports nothing, so the single error comes from the file that is no
  // thesaurus.
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(Dict().Count(), 8);
}

// Labelled synonyms are left out of an import unless its check box keeps them.
TEST_F(DictionaryPageTest, TheImportKeepsLabelledSynonymsOnlyWhenAsked) {
  auto* keep = Get<QCheckBox>("bImportLabelled");
  EXPECT_TRUE(keep->isVisible());
  EXPECT_FALSE(keep->isChecked());
  platform.dialogs.answers.push_back(QString::fromStdString((kData / "thes_labelled_senses.dat").string()));
  Click("bImportThes");
  EXPECT_EQ(Dict().SynonymsText(Dict().GetWord(0), ','), W("питье,сусло,жидкость"));
  EXPECT_EQ(Get<QLabel>("sImport")->text(), "Добавлено слов: 6, связей: 4, пропущено: 0, с пометами не взято: 3");

  Click("bImportLabelled");
  ASSERT_TRUE(keep->isChecked());
  platform.dialogs.answers.push_back(QString::fromStdString((kData / "thes_labelled_senses.dat").string()));
  Click("bImportThes");
  // The same file is read a second time. The three synonyms already linked are not repeated, and
  // the labelled ones are added after them.
  EXPECT_EQ(Dict().SynonymsText(Dict().GetWord(0), ','), W("питье,сусло,жидкость,пойло,квасок"));
}

// The edit page lists the current entry's forms as the morphology knows them, read only.
TEST_F(DictionaryPageTest, TheEditPageShowsTheFormsOfTheCurrentEntry) {
  // A non-empty answer means that the morphology data cannot be used, and without it there are no
  // forms to compare.
  if (!MorphologyUnavailable(form->State().locations.MorphologyFolders()).empty())
    GTEST_SKIP() << "the morphology data is not installed";
  AddWord("хлеб");
  // A string of letters that is no word, for the case where the morphology has nothing to list.
  // Adding it makes it current, so the first entry is opened again below.
  AddWord("кврхщ");
  Open(0);
  auto* forms = Get<QListWidget>("BoxWordForms");
  EXPECT_TRUE(forms->isVisible());
  EXPECT_EQ(forms->selectionMode(), QAbstractItemView::NoSelection);
  EXPECT_FALSE(forms->accessibleName().isEmpty());
  const QStringList rows = Rows("BoxWordForms");
  // contains() on a string list looks for a whole row, so the form, its tags and the punctuation
  // must all match.
  EXPECT_TRUE(rows.contains("хлеба (NOUN,inan,masc sing,gent)")) << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains("хлебом (NOUN,inan,masc sing,ablt)"));
  Open(1);
  // An unknown word gets a single row that says so. The forms of the entry shown before must be
  // gone.
  EXPECT_EQ(Rows("BoxWordForms"), QStringList{"Морфологии это слово неизвестно"});
}
