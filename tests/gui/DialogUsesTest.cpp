// SPDX-License-Identifier: MIT
// Every command that asks for a file says what kind of file it is, which is where its dialog
// opens (the folder last used for that kind); a template with a file of its own is saved there
// without a dialog, and "Сохранить как.." always asks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <functional>

#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "gui/dictionary/DictionaryPage.h"
#include "gui/editor/TemplateEditor.h"
#include "gui/progress/ProgressPage.h"
#include "gui/tags/TagPanel.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class DialogUsesTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  Tmainform form{platform.Get(), dir.Dir()};

  TemplateEditor* Editor() { return form.findChild<TemplateEditor*>("GroupBox2"); }
  void Click(const char* name) {
    auto* b = form.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->setEnabled(true);
    b->click();
  }
  // "Сохранить как..", in the drop-down of Save.
  void SaveAs() { form.findChild<QAction*>("bTextSaveAs")->trigger(); }
};

}  // namespace

TEST_F(DialogUsesTest, EachCommandAsksForItsKindOfFile) {
  struct Row {
    const char* command;
    std::function<void()> run;
    bool save;
    FileUse use;
  } rows[] = {
      {"load a template", [&] { Click("ToolButton4"); }, false, FileUse::Template},
      {"save a template as", [&] { SaveAs(); }, true, FileUse::Template},
      {"spintax import", [&] { Editor()->bSpinImportClick(); }, false, FileUse::Template},
      {"spintax export", [&] { Editor()->bSpinExportClick(); }, true, FileUse::Template},
      {"load a tag file", [&] { Click("bTempLoad"); }, false, FileUse::Tags},
      {"save the tags", [&] { Click("bTempSave"); }, true, FileUse::Tags},
      {"a variants file", [&] { Click("bTagFile"); }, false, FileUse::Variants},
      {"the run's report", [&] { form.findChild<ProgressPage*>("TabSheet2")->bSaveReportClick(); }, true,
       FileUse::Report},
      {"a thesaurus", [&] { form.findChild<DictionaryPage*>("TabSheet7")->bImportThesClick(); }, false,
       FileUse::Thesaurus},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    platform.dialogs.openUses.clear();
    platform.dialogs.saveUses.clear();
    r.run();  // no answer queued: the dialog is cancelled
    EXPECT_EQ(r.save ? platform.dialogs.saveUses : platform.dialogs.openUses, std::vector<FileUse>{r.use});
    EXPECT_TRUE((r.save ? platform.dialogs.openUses : platform.dialogs.saveUses).empty());
  }
}

TEST_F(DialogUsesTest, SaveWritesToTheTemplatesOwnFileAndSaveAsAsks) {
  const auto own = dir.Write("own.txt", "old\r\n");
  platform.dialogs.answers.push_back(QString::fromStdString(own.string()));
  Click("ToolButton4");
  ASSERT_EQ(form.State().project.TemplateFile(), own.string());
  Editor()->SetText("new\r\n");
  platform.dialogs.saveUses.clear();
  Click("ToolButton5");
  EXPECT_TRUE(platform.dialogs.saveUses.empty()) << "a file of its own: no dialog";
  EXPECT_EQ(ReadFileBytes(own.string()), "new\r\n");
  EXPECT_FALSE(form.State().project.TemplateModified());

  // Save As asks, writes there, and the template is that file's from then on.
  const auto other = dir / "other.txt";
  platform.dialogs.answers.push_back(QString::fromStdString(other.string()));
  Editor()->SetText("third\r\n");
  SaveAs();
  EXPECT_EQ(platform.dialogs.saveUses, std::vector<FileUse>{FileUse::Template});
  EXPECT_EQ(ReadFileBytes(other.string()), "third\r\n");
  EXPECT_EQ(ReadFileBytes(own.string()), "new\r\n");
  EXPECT_EQ(form.State().project.TemplateFile(), other.string());
  // Cancelled, Save As changes nothing.
  Editor()->SetText("fourth\r\n");
  SaveAs();
  EXPECT_EQ(ReadFileBytes(other.string()), "third\r\n");
  EXPECT_TRUE(form.State().project.TemplateModified());
}
