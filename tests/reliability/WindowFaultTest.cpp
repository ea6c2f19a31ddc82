// SPDX-License-Identifier: MIT
// The window's commands that write files, on a disk that is full: each shows an error box
// naming the file, keeps the old file whole, keeps the program running, and works again once
// there is room.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <memory>
#include <random>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagFile.h"
#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

// Lowers the process's file-size limit for its lifetime: every write past it fails with EFBIG,
// as on a full disk. The hard limit stays, so the old limit can be restored.
class FullDiskScope {
 public:
  explicit FullDiskScope(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FullDiskScope() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FullDiskScope(const FullDiskScope&) = delete;
  FullDiskScope& operator=(const FullDiskScope&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class WindowFaultTest : public ::testing::Test {
 protected:
  void Start() {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    form->show();
    platform.errors.shown.clear();
  }
  void TearDown() override { form.reset(); }  // its profile goes while the folder is there

  template <typename T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Runs the command with the disk full, then again with room.
  void ExpectReportedAndRecovered(const fs::path& file, const std::function<void()>& command) {
    const std::string old = ReadAll(file);
    {
      FullDiskScope full(1024);
      command();
    }
    ASSERT_EQ(platform.errors.shown.size(), 1u);
    const std::string message = platform.errors.shown[0].toStdString();
    EXPECT_NE(message.find(file.filename().string()), std::string::npos) << message;
    EXPECT_EQ(ReadAll(file), old) << "the old file must stay whole";
    command();
    EXPECT_EQ(platform.errors.shown.size(), 1u);
    EXPECT_NE(ReadAll(file), old);
  }

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

std::string Big(char c) { return std::string(8 * 1024, c); }

TEST_F(WindowFaultTest, SavingTheTemplate) {
  const fs::path file = dir.Write("template.txt", "old template\r\n");
  Start();
  form->SetTemplateText("<p>" + Big('t') + "</p>");
  ExpectReportedAndRecovered(file, [&] {
    platform.dialogs.answers.push_back(QString::fromStdString(file.string()));
    Find<QToolButton>("ToolButton5")->click();
  });
}

TEST_F(WindowFaultTest, SavingTheTagFile) {
  const fs::path file = dir.Write("tags.tag", "old|||0|||tags\r\n");
  Start();
  form->State().project.EditTags()->SetLines({"h1|||0|||" + Big('v'), "city|||1|||a&b"});
  ExpectReportedAndRecovered(file, [&] {
    platform.dialogs.answers.push_back(QString::fromStdString(file.string()));
    Find<QPushButton>("bTempSave")->click();
  });
}

TEST_F(WindowFaultTest, ApplyingTheOptions) {
  Start();
  form->State().config.TextFileName = "/texts/" + Big('p') + ".txt";
  const fs::path file = dir / "profile.txt";
  { std::ofstream(file) << "9# 50\r\n"; }
  ExpectReportedAndRecovered(file, [&] {
    Find<QToolButton>("bOptions")->click();
    Find<QPushButton>("bApplyOptions")->click();
  });
}

TEST_F(WindowFaultTest, AddingADictionaryEntry) {
  {
    TudDictionary d;
    d.Add(TudWord("old"), true);
    d.SaveToFile(dir / "base.dic");
  }
  Start();
  for (int i = 0; i < 20; ++i) form->State().dictionary.Add(TudWord("entry " + std::to_string(i)), true);
  const int32_t before = form->State().dictionary.Count();
  ExpectReportedAndRecovered(dir / "base.dic", [&] {
    Find<QLineEdit>("eNewWord")->setText(QStringLiteral("слово"));
    Find<QPushButton>("bAddWord")->click();
  });
  // The entry added under the full disk stays in memory, as the page keeps every change.
  EXPECT_EQ(form->State().dictionary.Count(), before + 2);
}

TEST_F(WindowFaultTest, MultiplyOnAFullDiskCanBeLeft) {
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += (i == 5 ? Big('W') : "v" + std::to_string(i)) + "\r\n";
  dir.Write("variants.txt", lines);
  Start();
  form->State().config.UniqueCheck = 0;
  form->State().config.ClearFolder = 0;
  form->State().config.SaveOneFile = 0;
  form->State().config.SaveHtml = 0;
  form->State().project.EditTags()->SetLines({"v|||0|||\\variants.txt"});
  form->SetTemplateText("<p>$v</p>");
  auto* ok = Find<QPushButton>("bOK");
  {
    FullDiskScope full(1024);
    Find<QPushButton>("bGo")->click();
    ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));
  }
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains(QStringLiteral("5.txt"))) << platform.errors.shown[0].toStdString();
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(ReadAll(dir / "articles" / (std::to_string(n) + ".txt")), "<p>v" + std::to_string(n) + "</p>\r\n\r\n");
  ok->click();
  // Once there is room the same run writes every text.
  Find<QPushButton>("bGo")->click();
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));
  EXPECT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "articles" / "9.txt"));
}

// A picture or a program chosen in the open dialog by mistake.
std::string BinaryFile(size_t n) {
  std::mt19937 rng(5);
  std::string b(n, '\0');
  for (char& c : b) c = static_cast<char>(rng() & 0xFF);
  b.replace(100, 8, "$h1 $Abc");  // a few macros among the junk
  return b;
}

TEST_F(WindowFaultTest, LoadingABinaryFileAsTemplateThenCollectingAndSavingTags) {
  const fs::path bin = dir.Write("picture.png", BinaryFile(512 * 1024));
  Start();
  platform.dialogs.answers.push_back(QString::fromStdString(bin.string()));
  Find<QToolButton>("ToolButton4")->click();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form->State().config.TextFileName, bin.string());
  form->State().project.EditTags()->Clear();
  Find<QToolButton>("bGetTags")->click();
  EXPECT_GE(form->State().project.Tags().FindTag("h1"), 0);
  // The tags collected from junk save and load back as they are.
  const fs::path tags = dir / "junk.tag";
  platform.dialogs.answers.push_back(QString::fromStdString(tags.string()));
  Find<QPushButton>("bTempSave")->click();
  EXPECT_EQ(ReadTagFile(tags), form->State().project.Tags().Lines());
  EXPECT_TRUE(platform.errors.shown.empty()) << platform.errors.shown[0].toStdString();
}

TEST_F(WindowFaultTest, LoadingABinaryFileAsTagFileIsRejected) {
  const fs::path bin = dir.Write("picture.tag", BinaryFile(64 * 1024));
  Start();
  form->State().project.EditTags()->SetLines({"h1|||0|||a&b"});
  platform.dialogs.answers.push_back(QString::fromStdString(bin.string()));
  Find<QPushButton>("bTempLoad")->click();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_EQ(To1251(platform.errors.shown[0]), To1251(QString::fromUtf8(kWrongTagFileMessage)));
  EXPECT_TRUE(form->State().project.Tags().Empty());
  EXPECT_EQ(form->State().config.TagFileName, "");
}

}  // namespace
