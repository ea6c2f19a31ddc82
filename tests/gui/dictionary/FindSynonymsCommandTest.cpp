#include <gtest/gtest.h>

#include <QToolButton>

#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class FindSynonymsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    TudDictionary& d = form->State().dictionary;
    for (const char* t : {"один", "два", "три", "белый хлеб", "четыре", "хлеб", "батон", "булка"})
      d.Add(TudWord(W(t)), true);
    d.GetWord(5).AddSynonym(6);
    d.GetWord(5).AddSynonym(7);
    form->State().tags.Clear();
    form->State().tags.AddTag("h1", "a&b", 0);
  }
  void RunCommand() { form->findChild<QToolButton*>("bGetSyns")->click(); }
  std::vector<std::string> Tags() { return form->State().tags.Lines(); }

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

}  // namespace

TEST_F(FindSynonymsCommand, TheToolbarButtonMarksTheTemplateAndAddsTheTag) {
  form->SetTemplateText(W("Свежий хлеб и Хлеб.\r\nбелый хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), W("Свежий $хлеб_5 и $Хлеб_5.\r\nбелый $хлеб_5\r\n"));
  EXPECT_EQ(Tags(), (std::vector<std::string>{"h1|||0|||a&b", W("хлеб_5|||1|||хлеб&батон&булка")}));
  EXPECT_TRUE(platform.errors.shown.empty());

  RunCommand();  // nothing new
  EXPECT_EQ(form->TemplateText(), W("Свежий $хлеб_5 и $Хлеб_5.\r\nбелый $хлеб_5\r\n"));
  EXPECT_EQ(Tags().size(), 2u);
}

TEST_F(FindSynonymsCommand, UsesTheDelimiterOfTheSettings) {
  form->State().config.Delimiter = '%';
  form->SetTemplateText(W("хлеб $хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), W("%хлеб_5 $%хлеб_5\r\n"));
}

TEST_F(FindSynonymsCommand, PositionsFollowDeletionsAndEarlierTagsStay) {
  form->SetTemplateText(W("хлеб"));
  RunCommand();
  form->State().dictionary.Delete(0);
  form->SetTemplateText(W("хлеб"));
  RunCommand();
  EXPECT_EQ(form->TemplateText(), W("$хлеб_4\r\n"));
  EXPECT_EQ(Tags(), (std::vector<std::string>{"h1|||0|||a&b", W("хлеб_5|||1|||хлеб&батон&булка"),
                                              W("хлеб_4|||1|||хлеб&батон&булка")}));
}
