// SPDX-License-Identifier: MIT
// The window never loses a user's file either: a damaged dictionary is kept before the first
// save over it, a profile that is no profile is told, a tag file that is none is refused and
// one that loses or cuts text is told, and a run keeps off a busy folder and its own template.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <random>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

// Drives a real Tmainform over a temporary folder and judges it by the errors it showed and the
// bytes left on disk. A test puts files in the folder, starts the form, queues dialog answers,
// clicks widgets found by object name, then reads the recorded messages. Files that the form is to
// meet at its start must be written before Start. The error list grows until a test clears it, so
// an expected count covers everything since the last clear. The run tests share a derived fixture
// that starts the form with a small template and tag already set.
const fs::path kData = SCX_TEST_DATA;

class WindowFilesTest : public ::testing::Test {
 protected:
  // Messages shown while the form is built are kept, as some tests count exactly those.
  void Start() { form = std::make_unique<Tmainform>(platform.Get(), dir.Dir()); }
  void TearDown() override { form.reset(); }

  template <typename T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  std::string Errors() const {
    std::string all;
    for (const QString& e : platform.errors.shown) all += e.toStdString() + "\n";
    return all;
  }
  // Waits in the event loop until bOK is enabled, which marks the end of a run that failed as well
  // as of one that wrote its texts. False means 30 seconds passed without that.
  bool RunToEnd() {
    Find<QPushButton>("bGo")->click();
    auto* ok = Find<QPushButton>("bOK");
    return QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000);
  }

  // The order matters: members are destroyed in reverse, so the form goes before the platform and
  // folder it was given.
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

TEST_F(WindowFilesTest, ADamagedDictionaryIsKeptBeforeTheFirstSaveOverIt) {
  const std::string old = ReadAll(kData / "dict_cut_in_third_record.dic");
  dir.Write("base.dic", old);
  Start();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_NE(Errors().find((dir / "base.dic.damaged").string()), std::string::npos) << Errors();
  // The two records before the cut are still loaded; the word added below makes three.
  EXPECT_EQ(form->State().dictionary.Count(), 2);

  Find<QLineEdit>("eNewWord")->setText(QStringLiteral("слово"));
  Find<QPushButton>("bAddWord")->click();
  EXPECT_EQ(platform.errors.shown.size(), 1u) << Errors();
  EXPECT_EQ(ReadAll(dir / "base.dic.damaged"), old);
  // A fresh dictionary reads the file back, so the count comes from what was saved and not from
  // the form's memory.
  TudDictionary saved;
  saved.LoadFromFile(dir / "base.dic");
  EXPECT_EQ(saved.Count(), 3);
}

TEST_F(WindowFilesTest, AProfileOfRandomBytesIsToldOnceAndTheDefaultsApply) {
  std::mt19937 rng(9);
  // The generator's seed is fixed, so each run of the test meets the same junk.
  std::string junk(64 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  dir.Write("profile.txt", junk);
  Start();
  ASSERT_EQ(platform.errors.shown.size(), 1u) << Errors();
  EXPECT_NE(Errors().find("profile.txt"), std::string::npos) << Errors();
  const TmyConfig& c = form->State().config;
  EXPECT_EQ(c.UniqueCheck, 1);
  EXPECT_EQ(c.UniqueLimit, 50);
  EXPECT_EQ(c.ClearFolder, 1);
  EXPECT_EQ(c.Delimiter, '$');
  // The old form must be gone first: the assignment in Start builds the new form before it
  // destroys the old one, so the new one would read the junk again.
  form.reset();
  // Closed, the program wrote a profile of its own: the next start has nothing to say.
  Start();
  EXPECT_EQ(platform.errors.shown.size(), 1u) << Errors();
  EXPECT_EQ(form->State().config.UniqueLimit, 50);
}

// Only leftovers named after the program's own files are removed; one with the same pattern around
// another name stays.
TEST_F(WindowFilesTest, WhatKilledSavesLeftGoesAtTheStart) {
  dir.Write(".base.dic.77.tmp", std::string(1 << 20, 'x'));
  dir.Write(".profile.txt.88.tmp", "9# 1");
  dir.Write(".notes.txt.99.tmp", "someone else's");
  Start();
  EXPECT_FALSE(fs::exists(dir / ".base.dic.77.tmp"));
  EXPECT_FALSE(fs::exists(dir / ".profile.txt.88.tmp"));
  EXPECT_TRUE(fs::exists(dir / ".notes.txt.99.tmp"));
}

TEST_F(WindowFilesTest, LoadingATagFileRefusesWhatIsNoneAndTellsWhatIsLost) {
  struct Row {
    const char* fixture;
    size_t lines;      // 0: refused as no tag file
    // Null for the refused rows, which are compared with the whole fixed message instead.
    const char* told;  // in the message
  } rows[] = {
      {"tags_video_first_byte_nul.mp4", 0, nullptr},
      {"tags_utf16be_text.tag", 0, nullptr},
      {"tags_stops_at_nul.tag", 2, "в строке 2 стоит нулевой байт"},
      {"tags_long_variants.tag", 3, "длиннее 255 знаков"},
  };
  Start();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fixture);
    platform.errors.shown.clear();
    // Starts each row with one tag, so a count of 0 shows that a refused file also empties the
    // list.
    form->State().project.EditTags()->SetLines({"h1|||0|||a&b"});
    const fs::path file = kData / r.fixture;
    platform.dialogs.answers.push_back(QString::fromStdString(file.string()));
    Find<QPushButton>("bTempLoad")->click();
    ASSERT_EQ(platform.errors.shown.size(), 1u) << Errors();
    EXPECT_EQ(form->State().project.Tags().Count(), r.lines);
    if (r.lines == 0) {
      EXPECT_EQ(To1251(platform.errors.shown[0]), To1251(QString::fromUtf8(kWrongTagFileMessage)));
      EXPECT_EQ(form->State().config.TagFileName, "");
    } else {
      EXPECT_NE(Errors().find(r.told), std::string::npos) << Errors();
      EXPECT_EQ(form->State().config.TagFileName, file.string());
    }
  }
}

TEST_F(WindowFilesTest, VariantsCutByTheFieldAreToldWhenApplied) {
  Start();
  form->State().project.EditTags()->Clear();
  platform.errors.shown.clear();
  Find<QLineEdit>("eKey")->setText(QStringLiteral("t"));
  auto* value = Find<QLineEdit>("eValue");
  value->clear();
  // Of the 300 characters the field keeps 255, and these are what the tag stores.
  value->insert(QString(300, QLatin1Char('x')));  // as a paste does
  Find<QPushButton>("bApplyTag")->click();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_NE(Errors().find("255"), std::string::npos) << Errors();
  EXPECT_EQ(form->State().project.Tags().Lines(), std::vector<std::string>{"t|||0|||" + std::string(255, 'x')});

  // Short variants applied afterwards are not told of again.
  value->setText(QStringLiteral("a&b"));
  Find<QPushButton>("bApplyTag")->click();
  EXPECT_EQ(platform.errors.shown.size(), 1u) << Errors();

  // A file name longer than the field is refused rather than cut to a name of nothing.
  const std::string longName = (dir / (std::string(250, 'n') + ".txt")).string();
  platform.dialogs.answers.push_back(QString::fromStdString(longName));
  Find<QPushButton>("bTagFile")->click();
  EXPECT_EQ(platform.errors.shown.size(), 2u) << Errors();
  EXPECT_EQ(value->text(), QStringLiteral("a&b"));
  EXPECT_EQ(form->State().project.Tags().Lines(), std::vector<std::string>{"t|||0|||a&b"});
}

class WindowRunFilesTest : public WindowFilesTest {
 protected:
  void SetUp() override {
    Start();
    TmyConfig& c = form->State().config;
    c.UniqueCheck = 0;
    // With clearing on, a file that outlives a run was spared by the clearing too, not just by the
    // writing.
    c.ClearFolder = 1;
    c.SaveOneFile = 0;
    c.SaveHtml = 0;
    // Three variants for a template with one macro give three texts, 0.txt to 2.txt.
    form->State().project.EditTags()->SetLines({"a|||0|||x&y&z"});
    form->SetTemplateText("<p>$a</p>");
    platform.errors.shown.clear();
  }
};

TEST_F(WindowRunFilesTest, ARunIntoABusyFolderWritesNothing) {
  dir.Write("articles/0.txt", "the old article");
  // A flock belongs to the open file description, so this one conflicts with a lock the form takes
  // through its own open, even within one process. It must be held until the run has ended.
  const int held = ::open((dir / "articles").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(RunToEnd());
  ::close(held);
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_NE(Errors().find("занят"), std::string::npos) << Errors();
  EXPECT_EQ(ReadAll(dir / "articles/0.txt"), "the old article");
  EXPECT_FALSE(fs::exists(dir / "articles/1.txt"));
}

TEST_F(WindowRunFilesTest, ARunNeverWritesOverTheFilesTheTemplateAndTagsCameFrom) {
  for (bool tagFile : {false, true}) {
    SCOPED_TRACE(tagFile ? "tag file" : "template");
    fs::remove_all(dir / "articles");
    const std::string content = tagFile ? "a|||0|||x&y&z\r\n" : "<p>$a</p>\r\n";
    // Each file sits where the run would write: 2.txt is the third text, and articles.txt is the
    // target when all go to one file.
    const fs::path file = dir.Write(tagFile ? "articles/articles.txt" : "articles/2.txt", content);
    form->State().config.SaveOneFile = tagFile;
    // Only the names are set here; the template and tags themselves are still those from SetUp.
    form->State().config.TextFileName = tagFile ? "" : file.string();
    form->State().config.TagFileName = tagFile ? file.string() : "";
    platform.errors.shown.clear();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(platform.errors.shown.size(), 1u);
    EXPECT_NE(Errors().find(file.string()), std::string::npos) << Errors();
    EXPECT_EQ(ReadAll(file), content);
    // Leaves the finished run, as the next round starts another on the same form.
    Find<QPushButton>("bOK")->click();
  }
}

}  // namespace
