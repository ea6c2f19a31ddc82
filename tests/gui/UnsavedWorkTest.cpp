// SPDX-License-Identifier: MIT
// Work is never lost without a question: the template and the tags know whether they changed,
// every command that would replace them asks first, the caption shows it, and a session the
// system ends keeps the work for the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "core/Version.h"
#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

const QString kProgram = QStringLiteral("Scriptorix v" SCRIPTORIX_VERSION);

class UnsavedWorkTest : public ::testing::Test {
 public:
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;

  void SetUp() override { Start(); }
  void Start() {
    form.reset();
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    form->show();
  }
  ProjectModel& Project() { return form->Project(); }
  template <class T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
  }
  void Type(const char* text) {
    auto* edit = Find<QPlainTextEdit>("eText");
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  // A template and a tag file of the user's, loaded and unchanged.
  void LoadProject() {
    platform.dialogs.answers.push_back(QString::fromStdString(dir.Write("mine.txt", "$a and $b\r\n").string()));
    Find<QToolButton>("ToolButton4")->click();
    platform.dialogs.answers.push_back(
        QString::fromStdString(dir.Write("mine.tag", "a|||0|||1&2\r\nb|||1|||x\r\n").string()));
    Find<QPushButton>("bTempLoad")->click();
    ASSERT_FALSE(Project().TemplateModified());
    ASSERT_FALSE(Project().TagsModified());
    platform.questions.asked.clear();
  }
};

}  // namespace

// The caption names the template's file, marks a change, and is the program's alone for a
// template of no file that holds nothing of the user's.
TEST_F(UnsavedWorkTest, TheCaptionShowsTheFileAndItsMark) {
  EXPECT_EQ(form->windowTitle(), kProgram);  // the built-in sample
  LoadProject();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("mine.txt — ") + kProgram);
  Type("x");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("mine.txt* — ") + kProgram);
  Find<QToolButton>("ToolButton5")->click();  // into its own file, no dialog
  EXPECT_TRUE(platform.dialogs.saveFilters.empty());
  EXPECT_EQ(ReadAll(dir / "mine.txt"), "$a and $bx\r\n");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("mine.txt — ") + kProgram);
  // Undone back to what the file holds, the mark goes.
  Type("y");
  Find<QPlainTextEdit>("eText")->undo();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("mine.txt — ") + kProgram);
  Find<QToolButton>("ToolButton3")->click();  // a new template
  EXPECT_EQ(form->windowTitle(), kProgram);
  Type("z");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый шаблон* — ") + kProgram);
}

// Closing asks for each changed part: Cancel keeps the window, Don't Save closes, Save writes
// into the part's own file or the one the dialog names; a save cancelled or failed keeps it.
TEST_F(UnsavedWorkTest, ClosingAsksAndEachAnswerDoesWhatItSays) {
  struct Row {
    const char* what;
    std::vector<SaveAnswer> answers;
    std::vector<std::optional<QString>> dialog;  // for the tags, which have no file
    bool closes;
    bool templateSaved;
  } rows[] = {
      {"cancel", {SaveAnswer::Cancel}, {}, false, false},
      {"don't save either", {SaveAnswer::Discard, SaveAnswer::Discard}, {}, true, false},
      {"save both", {SaveAnswer::Save, SaveAnswer::Save}, {QString()}, true, true},
      {"save, then cancel the dialog", {SaveAnswer::Save, SaveAnswer::Save}, {std::nullopt}, false, true},
      {"save into a folder that is not there",
       {SaveAnswer::Discard, SaveAnswer::Save},
       {QStringLiteral("/no/such/dir/t.tag")},
       false,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Start();
    LoadProject();
    Type("!");
    Project().EditTags()->AddTag("c", "new", 0);
    Project().MarkTagsSaved({}, std::nullopt);  // tags of no file, changed
    Project().SetTagsModified();
    platform.questions.answers.assign(r.answers.begin(), r.answers.end());
    for (auto a : r.dialog)
      platform.dialogs.answers.push_back(a && a->isEmpty() ? QString::fromStdString((dir / "new.tag").string()) : a);
    platform.errors.shown.clear();
    EXPECT_EQ(form->close(), r.closes);
    EXPECT_EQ(platform.questions.asked.size(), r.answers.size());
    EXPECT_EQ(ReadAll(dir / "mine.txt") == "$a and $b!\r\n", r.templateSaved);
    if (r.what == std::string("save both")) {
      EXPECT_EQ(ReadTagFile(dir / "new.tag"), (std::vector<std::string>{"a|||0|||1&2", "b|||1|||x", "c|||0|||new"}));
    }
    EXPECT_EQ(platform.errors.shown.size(), r.what == std::string("save into a folder that is not there") ? 1u : 0u);
    EXPECT_TRUE(platform.questions.answers.empty());
    platform.dialogs.answers.clear();
    dir.Write("mine.txt", "$a and $b\r\n");
  }
}

// Every command that replaces the template or the tags asks when what it replaces changed, and
// Cancel leaves both as they were; unchanged work is replaced without a word.
TEST_F(UnsavedWorkTest, CommandsThatReplaceWorkAskFirst) {
  const auto spintax = dir.Write("spin.txt", "{a|b}");
  struct Row {
    const char* what;
    bool changeText, changeTags;
    std::function<void(UnsavedWorkTest&)> command;
    size_t asked;
  } rows[] = {
      {"Очистить, tags changed", false, true, [](UnsavedWorkTest& t) { t.Find<QPushButton>("bTempClear")->click(); },
       1},
      {"Очистить, text changed", true, false, [](UnsavedWorkTest& t) { t.Find<QPushButton>("bTempClear")->click(); },
       0},
      {"load tags", false, true, [](UnsavedWorkTest& t) { t.Find<QPushButton>("bTempLoad")->click(); }, 1},
      {"new template", true, false, [](UnsavedWorkTest& t) { t.Find<QToolButton>("ToolButton3")->click(); }, 1},
      {"new template, tags changed", false, true,
       [](UnsavedWorkTest& t) { t.Find<QToolButton>("ToolButton3")->click(); }, 0},
      {"load template", true, true, [](UnsavedWorkTest& t) { t.Find<QToolButton>("ToolButton4")->click(); }, 1},
      {"spintax import", true, true, [](UnsavedWorkTest& t) { t.Find<QAction>("bSpinImport")->trigger(); }, 2},
      {"opened by file", true, false, [&](UnsavedWorkTest& t) { t.form->OpenTemplate(spintax.string()); }, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Start();
    LoadProject();
    if (r.changeText) Type("!");
    if (r.changeTags) Project().EditTags()->AddTag("c", "new", 0);
    const std::string text = form->TemplateText();
    const std::vector<std::string> tags = Project().Tags().Lines();
    // Cancel at the last question: nothing is replaced.
    platform.questions.answers.assign(r.asked > 0 ? r.asked - 1 : 0, SaveAnswer::Discard);
    platform.questions.answers.push_back(SaveAnswer::Cancel);
    platform.dialogs.answers.push_back(QString::fromStdString(spintax.string()));
    r.command(*this);
    EXPECT_EQ(platform.questions.asked.size(), r.asked);
    if (r.asked > 0) {
      EXPECT_EQ(form->TemplateText(), text);
      EXPECT_EQ(Project().Tags().Lines(), tags);
      EXPECT_EQ(platform.dialogs.answers.size(), 1u) << "no dialog after Cancel";
    }
    platform.questions.answers.clear();
    platform.dialogs.answers.clear();
  }
}

// "Очистить" empties the store and the fields, and a spintax import shows its own first tag:
// no view goes on showing a tag that is gone.
TEST_F(UnsavedWorkTest, NoViewShowsADeletedTag) {
  LoadProject();
  Find<QTableWidget>("eTemplates")->selectRow(1);
  EXPECT_EQ(Find<QLineEdit>("eKey")->text(), "b");
  Find<QPushButton>("bTempClear")->click();
  EXPECT_EQ(Find<QTableWidget>("eTemplates")->rowCount(), 0);
  EXPECT_EQ(Find<QLineEdit>("eKey")->text(), "");
  EXPECT_EQ(Find<QLineEdit>("eValue")->text(), "");
  EXPECT_EQ(Project().SelectedTag(), -1);
  // The table follows any change of the store, whoever makes it.
  Project().EditTags()->AddTag("q", "1&2", 0);
  ASSERT_EQ(Find<QTableWidget>("eTemplates")->rowCount(), 1);
  EXPECT_EQ(Find<QTableWidget>("eTemplates")->item(0, 0)->text(), "q");
}

// The system ends the program: nothing is asked, the work is kept in the data folder and
// offered at the next start; taken back it is unsaved still, refused it is gone.
TEST_F(UnsavedWorkTest, ASystemEndKeepsTheWorkForTheNextStart) {
  for (bool restore : {true, false}) {
    SCOPED_TRACE(restore);
    Start();
    LoadProject();
    Type(" more");
    Project().EditTags()->AddTag("c", "new", 0);
    form->EndBySystem();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(platform.questions.asked.empty());
    EXPECT_EQ(ReadAll(dir / "mine.txt"), "$a and $b\r\n") << "the user's file is not written";
    EXPECT_TRUE(IsRegularFile(form->State().locations.UnsavedFolder() + "template.txt"));

    platform.questions.restores = restore;
    Start();
    EXPECT_EQ(platform.questions.asked.size(), 1u);
    if (restore) {
      EXPECT_EQ(form->TemplateText(), "$a and $b more\r\n");
      EXPECT_EQ(Project().Tags().Lines(), (std::vector<std::string>{"a|||0|||1&2", "b|||1|||x", "c|||0|||new"}));
      EXPECT_TRUE(Project().TemplateModified());
      EXPECT_TRUE(Project().TagsModified());
      EXPECT_EQ(form->windowTitle(), QStringLiteral("mine.txt* — ") + kProgram);
    } else {
      EXPECT_EQ(form->TemplateText(), "$a and $b\r\n");  // the profile's files
      EXPECT_FALSE(Project().TemplateModified());
    }
    EXPECT_FALSE(IsRegularFile(form->State().locations.UnsavedFolder() + "template.txt"));
    platform.questions.asked.clear();
    // Nothing kept: nothing offered.
    Start();
    EXPECT_TRUE(platform.questions.asked.empty());
  }
}
