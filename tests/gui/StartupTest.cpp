// SPDX-License-Identifier: MIT
// Start-up and shutdown of the main window, each run in a fresh program folder.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "core/macros/TagFile.h"
#include "core/settings/Profile.h"
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

// What the editor holds before start-up loads anything.
const std::string kInitialText = std::string(
    "<h1>Качественное Размножение $h1</h1>\r\n"
    "<p>Программа Scriptorix $1 для размножения $2.</p>\r\n");

const std::string kSampleText = std::string(
    "<h1>Качественное Размножение $h1</h1>\r\n"
    "<p>Программа <b>Scriptorix</b> $1 для $2 $3.</p>\r\n");

const std::vector<std::string> kSampleTags = {
    std::string("h1|||0|||Статей&Текстов"), std::string("1|||0|||сделана&создана&предназначена"),
    std::string("2|||0|||размножения&генерации"), std::string("3|||0|||текста&статей&информационных материалов")};

const std::filesystem::path kDemo = SCX_DEMO_DIR;

class StartupTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  // Declared last so that it is destroyed first: shutdown writes the profile into dir and reports
  // errors to platform, and both must still exist then.
  std::unique_ptr<Tmainform> form;

  Tmainform& Start() {
    // Call Close() before starting again. The new window is built before the assignment destroys
    // the old one, so it would read the profile before the old one had written it.
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    return *form;
  }
  // For a program folder other than the fixture's own, such as one that does not exist.
  Tmainform& Start(const std::string& programDir) {
    form = std::make_unique<Tmainform>(platform.Get(), programDir);
    return *form;
  }
  // Destroying the window runs the shutdown that writes the profile, unless close() has already
  // run it.
  void Close() { form.reset(); }
  // Takes lines as the program stores them, a number, "#" and the value, and ends each with CR LF.
  void WriteProfile(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    dir.Write("profile.txt", text);
  }
  std::string Profile() const { return ReadAll(dir / "profile.txt"); }
  // Needs a living window: after Close() the pointer is null, and references taken earlier dangle.
  const TmyConfig& Config() { return form->State().config; }

  // The state every start must reach, whatever went wrong on the way.
  void ExpectReady() {
    auto* pages = form->findChild<QStackedWidget*>("Pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 0);
    for (const char* name : {"bGo", "bTempClear", "bTempLoad", "bTempSave"})
      if (auto* b = form->findChild<QPushButton*>(name)) {
        EXPECT_TRUE(b->isEnabled()) << name;
      }
    EXPECT_NE(form->findChild<QPushButton*>("bGo"), nullptr);
  }
  // The wrong-file rejection belongs to the tag table; without it there is nothing to check.
  bool HasTagTable() const { return form->findChild<QWidget*>("eTemplates") != nullptr; }
};

TEST_F(StartupTest, FirstStartWithoutProfileOrSampleShowsTheBuiltInSampleAndDefaults) {
  Start();
  ExpectReady();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form->TemplateText(), kSampleText);
  EXPECT_EQ(form->State().project.Tags().Lines(), kSampleTags);
  const TmyConfig& c = Config();
  EXPECT_EQ(c.Delimiter, '$');
  EXPECT_EQ(c.DelimiterIndex, 0);
  EXPECT_EQ(c.UniqueLimit, 50);
  EXPECT_EQ(c.ClearFolder, 1);
  EXPECT_EQ(c.UniqueCheck, 1);
  EXPECT_EQ(c.SaveOneFile, 0);
  EXPECT_EQ(c.Highlight, 1);
  EXPECT_EQ(c.TagPanelWidth, 378);
  EXPECT_EQ(c.KeyColumnWidth, 100);
  EXPECT_EQ(c.TextFileName, "");
  EXPECT_EQ(c.TagFileName, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "profile.txt"));  // written at close only

  Close();
  EXPECT_EQ(Profile(),
            "3# 0\r\n5# 1\r\n6# 0\r\n7# 0\r\n8# 1\r\n9# 50\r\n"
            "10#378\r\n11#0\r\n12#100\r\n13#0\r\n14#1\r\n15#1\r\n");
  EXPECT_TRUE(platform.errors.shown.empty());

  // Neither file name was remembered, so the sample comes back.
  Start();
  EXPECT_EQ(form->TemplateText(), kSampleText);
  EXPECT_EQ(form->State().project.Tags().Lines(), kSampleTags);
}

TEST_F(StartupTest, FirstStartLoadsTheSampleProjectBesideTheProgram) {
  std::filesystem::copy(kDemo, dir / "demo");
  Start();
  ExpectReady();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(Config().TextFileName, dir.Dir() + "demo/text.txt");
  EXPECT_EQ(Config().TagFileName, dir.Dir() + "demo/tags.tag");
  EXPECT_EQ(form->TemplateText(), ReadTextFile(kDemo / "text.txt").text);
  EXPECT_EQ(form->State().project.Tags().Lines(), ReadTagFile(kDemo / "tags.tag"));
  EXPECT_EQ(Config().Delimiter, '$');

  Close();
  EXPECT_EQ(Profile().rfind("1# " + dir.Dir() + "demo/text.txt\r\n2# " + dir.Dir() + "demo/tags.tag\r\n3# 0\r\n", 0),
            0u);
}

TEST_F(StartupTest, OnlyTheSampleTagFileLoadsItAndKeepsTheInitialText) {
  std::filesystem::create_directories(dir / "demo");
  std::filesystem::copy_file(kDemo / "tags.tag", dir / "demo/tags.tag");
  Start();
  ExpectReady();
  EXPECT_EQ(form->State().project.Tags().Lines(), ReadTagFile(kDemo / "tags.tag"));
  EXPECT_EQ(Config().TagFileName, dir.Dir() + "demo/tags.tag");
  EXPECT_EQ(Config().TextFileName, "");
  EXPECT_EQ(form->TemplateText(), kInitialText);
}

TEST_F(StartupTest, AProfileWithOnlyATextFileLeavesTheOtherFieldsAtTheirStartValues) {
  auto text = dir.Write("article.txt", std::string("<p>$a и $b</p>\r\n"));
  WriteProfile({"1# " + text.string()});
  Start();
  ExpectReady();
  EXPECT_EQ(form->TemplateText(), std::string("<p>$a и $b</p>\r\n"));
  EXPECT_TRUE(form->State().project.Tags().Empty());  // no sample: a file name is remembered
  const TmyConfig& c = Config();
  EXPECT_EQ(c.TextFileName, text.string());
  EXPECT_EQ(c.UniqueLimit, 0);
  EXPECT_EQ(c.ClearFolder, 0);
  EXPECT_EQ(c.UniqueCheck, 0);
  EXPECT_EQ(c.TagPanelWidth, 588);
  EXPECT_EQ(c.KeyColumnWidth, 100);
  EXPECT_EQ(c.Delimiter, '\0');  // no "7# " line: no macro is found until the options are applied
}

TEST_F(StartupTest, ADeletedTextFileKeepsItsNameAndTheInitialText) {
  const std::string gone = dir.Dir() + "gone.txt";
  WriteProfile({"1# " + gone, "7# 0"});
  Start();
  ExpectReady();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form->TemplateText(), kInitialText);
  EXPECT_TRUE(form->State().project.Tags().Empty());
  EXPECT_EQ(Config().TextFileName, gone);
  Close();
  EXPECT_EQ(Profile().rfind("1# " + gone + "\r\n3# ", 0), 0u);
}

TEST_F(StartupTest, RemembersTheTextAsLastSavedNotAsLastEdited) {
  auto text = dir.Write("a.txt", "saved\r\n");
  auto tags = dir.Write("t.tag", "a|||1|||x&y\r\n");
  WriteProfile({"1# " + text.string(), "2# " + tags.string(), "7# 0"});
  Start();
  EXPECT_EQ(form->TemplateText(), "saved\r\n");
  EXPECT_EQ(form->State().project.Tags().Lines(), std::vector<std::string>{"a|||1|||x&y"});
  form->SetTemplateText("edited");
  form->State().project.EditTags()->AddTag("b", "z", 0);
  Close();
  EXPECT_EQ(ReadAll(text), "saved\r\n");
  EXPECT_EQ(ReadAll(tags), "a|||1|||x&y\r\n");
  Start();
  EXPECT_EQ(form->TemplateText(), "saved\r\n");
  EXPECT_EQ(form->State().project.Tags().Lines(), std::vector<std::string>{"a|||1|||x&y"});
}

TEST_F(StartupTest, AnUnreadableFileEndsTheProfileThereAndStartUpGoesOn) {
  // Exists as a regular file, but reading it fails.
  WriteProfile({"9# 70", "1# /proc/self/mem", "8# 1", "10#500"});
  Start();
  ExpectReady();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  const TmyConfig& c = Config();
  EXPECT_EQ(c.UniqueLimit, 70);
  EXPECT_EQ(c.TextFileName, "/proc/self/mem");
  EXPECT_EQ(c.UniqueCheck, 0);  // the lines after it are not applied
  EXPECT_EQ(c.TagPanelWidth, 588);
  EXPECT_EQ(c.Delimiter, '\0');                       // and the defaults do not stand in for them
  EXPECT_TRUE(form->State().project.Tags().Empty());  // a file name is remembered: no sample
  EXPECT_EQ(form->TemplateText(), kInitialText);
}

TEST_F(StartupTest, ARememberedFileThatIsNoTagFileEmptiesTheStoreAndStopsTheProfile) {
  auto text = dir.Write("a.txt", "plain text\r\n");
  auto notTags = dir.Write("notes.tag", "just a text\r\nh|||0|||a\r\n");
  WriteProfile({"9# 70", "1# " + text.string(), "2# " + notTags.string(), "8# 1"});
  Start();
  if (!HasTagTable()) GTEST_SKIP() << "the tag table rejects wrong tag files";
  ExpectReady();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(form->State().project.Tags().Empty());
  EXPECT_EQ(Config().TagFileName, "");
  EXPECT_EQ(Config().UniqueLimit, 70);
  EXPECT_EQ(Config().UniqueCheck, 0);
  EXPECT_EQ(form->TemplateText(), "plain text\r\n");
  // The text file is still remembered, so the sample does not replace the text.
  EXPECT_EQ(Config().TextFileName, text.string());
}

TEST_F(StartupTest, AMalformedLaterLineOfTheRememberedTagFileKeepsEverySetting) {
  // The file is a tag file: its lines are taken, and the bad order field of a later line is
  // reported once every setting has been read, not in place of the settings after it.
  const std::string tags = std::string(SCX_TEST_DATA) + "/tags_later_line_bad_order.tag";
  WriteProfile({"2# " + tags, "7# 3", "9# 70", "10#420"});
  Start();
  ExpectReady();
  EXPECT_FALSE(platform.errors.shown.empty());
  EXPECT_EQ(Config().TagFileName, tags);
  EXPECT_EQ(Config().Delimiter, '%');
  EXPECT_EQ(Config().UniqueLimit, 70);
  EXPECT_EQ(Config().TagPanelWidth, 420);
  EXPECT_EQ(form->State().project.Tags().Count(), 3u);
}

TEST_F(StartupTest, MaximisedStateIsRestoredAndRecordedAtClose) {
  WriteProfile({"7# 0", "11#1"});
  Start();
  // The state is set during construction, before the window is ever shown.
  EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
  Close();
  // A window closed without having been shown must still record that it was maximised.
  EXPECT_NE(Profile().find("11#1\r\n"), std::string::npos);

  // Replaces the profile that the close above wrote, so the second half starts from a normal
  // window.
  WriteProfile({"7# 0", "11#0"});
  Start();
  EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
  form->show();
  form->showMaximized();
  form->close();  // shutdown runs on close, once
  Close();
  EXPECT_NE(Profile().find("11#1\r\n"), std::string::npos);
  Start();
  form->show();
  EXPECT_TRUE(form->isMaximized());
  form->showNormal();
  // A start in the maximised state must not lose the designed size, or leaving that state would
  // have nothing to return to.
  EXPECT_EQ(form->size(), QSize(994, 810));
}

TEST_F(StartupTest, TagPanelWidthIsAppliedAndRemembered) {
  WriteProfile({"7# 0", "10#500", "12#140"});
  Start();
  EXPECT_EQ(Config().TagPanelWidth, 500);
  EXPECT_EQ(Config().KeyColumnWidth, 140);
  auto* panel = form->findChild<QWidget*>("GroupBox3");
  EXPECT_EQ(panel->width(), 500);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(panel->width(), 500);
  if (auto* eValue = form->findChild<QLineEdit*>("eValue")) {
    EXPECT_EQ(eValue->width(), 483);
  }
  Close();
  EXPECT_NE(Profile().find("10#500\r\n11#0\r\n12#140\r\n"), std::string::npos);
}

TEST_F(StartupTest, DraggingTheSplitterIsRememberedForTheNextStart) {
  Start();
  form->show();
  // The splitter has to be laid out on screen before its handle can be dragged by a known
  // distance.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* split = form->findChild<QSplitter*>("Split");
  auto* panel = form->findChild<QWidget*>("GroupBox3");
  ASSERT_EQ(panel->width(), 378);
  // Handle 1 lies between the first two widgets; QSplitter keeps handle 0 hidden.
  QWidget* handle = split->handle(1);
  const QPoint grab(handle->width() / 2, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, grab);
  // The panel is to the right of the handle, so dragging left widens it: 378 + 122 = 500.
  QTest::mouseMove(handle, grab - QPoint(122, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grab - QPoint(122, 0));
  ASSERT_EQ(panel->width(), 500);
  // The setting follows the drag at once and does not wait for the window to close.
  EXPECT_EQ(Config().TagPanelWidth, 500);
  Close();

  Start();
  EXPECT_EQ(Config().TagPanelWidth, 500);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->findChild<QWidget*>("GroupBox3")->width(), 500);
}

TEST_F(StartupTest, AProfileThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
  // A folder under the profile's name can be neither read nor written as a file, which makes the
  // write at close fail.
  std::filesystem::create_directory(dir / "profile.txt");
  Start();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form->TemplateText(), kSampleText);  // a folder is no profile
  // The failure has to be reported and must not escape as an exception, since the window is being
  // destroyed here.
  Close();
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "profile.txt"));
}

TEST_F(StartupTest, AMissingProgramFolderIsReportedAtClose) {
  Start(dir.Dir() + "missing/");
  ExpectReady();
  // A missing folder causes no message at start, because nothing is written until close.
  EXPECT_TRUE(platform.errors.shown.empty());
  form->close();
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  Close();  // shutdown ran already and does not run twice
  EXPECT_EQ(platform.errors.shown.size(), 1u);
}

}  // namespace

TEST_F(StartupTest, UTF8FilesOfTheProfileLoadWithTheirEncodingAndTheEncodingOptionIsRead) {
  const auto templ = dir.Write("t.html", "<h1>$h1 ☃</h1>\r\n");
  const auto tags = dir.Write("t.tag", "\xEF\xBB\xBFh1|||0|||Заголовок&Шапка\r\n");
  WriteProfile({"1# " + templ.string(), "2# " + tags.string(), "3# 0", "16#1"});
  Start();
  ExpectReady();
  // Every character is kept, and a UTF-8 template is loaded without a word.
  EXPECT_EQ(form->TemplateText(), "<h1>$h1 ☃</h1>\r\n");
  EXPECT_EQ(form->State().project.TemplateForm(), (TextForm{TextEncoding::Utf8, false}));
  EXPECT_EQ(form->State().project.Tags().Lines(), std::vector<std::string>{std::string("h1|||0|||Заголовок&Шапка")});
  EXPECT_EQ(form->State().project.TagsForm(), (TextForm{TextEncoding::Utf8, true}));
  EXPECT_EQ(Config().OutputEncoding(), TextEncoding::Utf8);
  EXPECT_TRUE(platform.errors.shown.empty());
  Close();
  EXPECT_TRUE(Profile().ends_with("16#1\r\n")) << Profile();
}
