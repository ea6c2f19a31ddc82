// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "core/dictionary/Thesaurus.h"
#include "core/macros/TagFile.h"
#include "core/morphology/SharedMorphology.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Runs the synonym command of the main window by clicking its toolbar button, then checks the
// template text and the tag list it leaves. SetUp builds the window over a temporary folder and a
// fake platform, then fills the dictionary and the tag store in the window's state, which the
// tests also read and change directly. A word's position in the dictionary becomes part of its
// macro name, so the order in which the words are added matters. The last test feeds the command
// line the same text and dictionary and expects equal results.
class FindSynonymsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    TudDictionary& d = form->State().dictionary;
    // Positions count from 0: "белый хлеб" is 3, "хлеб" 5, "батон" 6 and "булка" 7. Only "хлеб"
    // gets synonyms, so its macro ends in _5.
    for (const char* t : {"один", "два", "три", "белый хлеб", "четыре", "хлеб", "батон", "булка"})
      d.Add(TudWord(W(t)), true);
    d.GetWord(5).AddSynonym(6);
    d.GetWord(5).AddSynonym(7);
    form->State().project.EditTags()->Clear();
    form->State().project.EditTags()->AddTag("h1", "a&b", 0);
  }
  void RunCommand() { form->findChild<QToolButton*>("bGetSyns")->click(); }
  std::vector<std::string> Tags() { return form->State().project.Tags().Lines(); }

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

}  // namespace

TEST_F(FindSynonymsCommand, TheToolbarButtonMarksTheTemplateAndAddsTheTag) {
  form->SetTemplateText(std::string("Свежий хлеб и Хлеб.\r\nбелый хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), std::string("Свежий $хлеб_5 и $Хлеб_5.\r\nбелый $хлеб_5\r\n"));
  EXPECT_EQ(Tags(), (std::vector<std::string>{"h1|||0|||a&b", std::string("хлеб_5|||1|||хлеб&батон&булка")}));
  EXPECT_TRUE(platform.errors.shown.empty());

  RunCommand();  // nothing new
  EXPECT_EQ(form->TemplateText(), std::string("Свежий $хлеб_5 и $Хлеб_5.\r\nбелый $хлеб_5\r\n"));
  EXPECT_EQ(Tags().size(), 2u);
}

TEST_F(FindSynonymsCommand, UsesTheDelimiterOfTheSettings) {
  // With % as the delimiter, $ is ordinary text: the second word is marked as well and the $ stays
  // in front of it.
  form->State().config.Delimiter = '%';
  form->SetTemplateText(std::string("хлеб $хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), std::string("%хлеб_5 $%хлеб_5\r\n"));
}

TEST_F(FindSynonymsCommand, PositionsFollowDeletionsAndEarlierTagsStay) {
  form->SetTemplateText(std::string("хлеб"));
  RunCommand();
  // Removing "один" moves "хлеб" from 5 to 4. The next run adds хлеб_4, while хлеб_5 stays though
  // the new text no longer uses it.
  form->State().dictionary.Delete(0);
  form->SetTemplateText(std::string("хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), std::string("$хлеб_4\r\n"));
  EXPECT_EQ(Tags(), (std::vector<std::string>{"h1|||0|||a&b", std::string("хлеб_5|||1|||хлеб&батон&булка"),
                                              std::string("хлеб_4|||1|||хлеб&батон&булка")}));
}

// The option beside the button: a checkable item of its drop-down, the setting the options
// page shows; with it the command inflects, and it is the same command the CLI runs.
TEST_F(FindSynonymsCommand, WithTheMorphologyOptionTheWindowGivesWhatTheCommandLineGives) {
  if (!MorphologyUnavailable(form->State().locations.MorphologyFolders()).empty())
    GTEST_SKIP() << "the morphology data is not installed";
  auto* button = form->findChild<QToolButton*>("bGetSyns");
  ASSERT_NE(button->menu(), nullptr);
  auto* option = button->menu()->findChild<QAction*>("bGetSynsMorph");
  ASSERT_NE(option, nullptr);
  // Emitted by hand, so that anything tied to the opening of the menu runs without a popup.
  emit button->menu()->aboutToShow();
  EXPECT_TRUE(option->isEnabled());
  EXPECT_FALSE(option->isChecked());
  option->trigger();
  EXPECT_EQ(form->State().config.SynonymMorphology, 1);

  // A real page and the thesaurus, when the machine has them; else the small dictionary.
  const fs::path page = "/usr/share/doc/debian/FAQ/ru/basic-defs.ru.html";
  const fs::path thesaurus = "/usr/share/mythes/th_ru_RU_v2.dat";
  std::string pageText = std::string("Свежего хлеба нет.\r\nХлебом и батонами.\r\n");
  if (fs::exists(page) && fs::exists(thesaurus)) {
    form->State().dictionary = TudDictionary();
    ImportThesaurus(form->State().dictionary, ReadAll(thesaurus));
    pageText = ReadAll(page);
  }
  dir.Write("page.txt", pageText);
  form->State().dictionary.SaveToFile(dir / "cli.dic");
  // The h1 tag from SetUp has to go: the command line starts with a tag file that does not exist
  // yet, so the lists compared below would differ by it.
  form->State().project.EditTags()->Clear();
  form->SetTemplateText(pageText);
  RunCommand();
  EXPECT_TRUE(platform.errors.shown.empty());

  CliResult cli = RunCli({"synonyms", (dir / "page.txt").string(), "--dict", (dir / "cli.dic").string(), "--tags",
                          (dir / "cli.tag").string(), "--morphology", "--encoding", "utf-8"});
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  EXPECT_EQ(form->TemplateText(), cli.out);
  EXPECT_EQ(Tags(), ReadTagFile(dir / "cli.tag"));
  // Equal lists alone would also pass if neither side had found a word.
  EXPECT_GT(Tags().size(), 1u);
}
