// SPDX-License-Identifier: MIT
// The window of an installed program: its files in the user's folders, never beside the
// executable; the articles folder shown and opened; a file named at start as the template.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/settings/Locations.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "gui/options/OptionsPage.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// <tmp>/usr/{bin,share/scriptorix/demo} with the real sample project, and a home folder.
class InstalledModeTest : public ::testing::Test {
 protected:
  InstalledModeTest() {
    fs::create_directories(tmp / "usr/bin");
    fs::create_directories(tmp / "usr/share/scriptorix");
    fs::copy(SCX_DEMO_DIR, tmp / "usr/share/scriptorix/demo", fs::copy_options::recursive);
    locations = Locations::For(tmp.Dir() + "usr/bin/", {.home = tmp.Dir() + "home", .configHome = {}, .dataHome = {}});
  }
  Tmainform& Start() {
    form = std::make_unique<Tmainform>(platform.Get(), locations);
    return *form;
  }
  template <typename T>
  T* Find(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  std::string Home() const { return tmp.Dir() + "home/"; }

  TempDir tmp;
  Locations locations;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;
};

}  // namespace

TEST_F(InstalledModeTest, FirstStartRunsTheSampleFromTheUsersFolders) {
  ASSERT_EQ(locations.mode, Locations::Mode::Installed);
  Start();
  EXPECT_TRUE(platform.errors.shown.empty()) << platform.errors.shown.front().toStdString();
  // The sample is loaded from the copy in the data folder, where its "\demo\intro.txt" resolves.
  const std::string sample = Home() + ".local/share/scriptorix/demo/";
  EXPECT_EQ(form->State().config.TextFileName, sample + "text.txt");
  EXPECT_EQ(form->State().config.TagFileName, sample + "tags.tag");

  auto* open = Find<QPushButton>("bOpenFolder");
  EXPECT_EQ(open->text(), QStringLiteral("Открыть папку"));
  EXPECT_FALSE(open->isEnabled());
  form->State().config.UniqueCheck = 0;
  Find<QPushButton>("bGo")->click();
  auto* ok = Find<QPushButton>("bOK");
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));
  EXPECT_TRUE(platform.errors.shown.empty()) << platform.errors.shown.front().toStdString();
  const fs::path articles = Home() + "Documents/Scriptorix/articles/";
  ASSERT_TRUE(fs::exists(articles / "0.txt"));
  // The intro comes from the variants file of the copied sample.
  const std::string intro = ReadAll(sample + "intro.txt");
  const std::string firstIntroLine = intro.substr(0, intro.find('\r'));
  EXPECT_NE(ReadAll(articles / "0.txt").find(firstIntroLine), std::string::npos);

  ASSERT_TRUE(open->isEnabled());
  open->click();
  ASSERT_EQ(platform.urls.opened.size(), 1u);
  EXPECT_EQ(platform.urls.opened[0], QUrl::fromLocalFile(QString::fromStdString(articles.string())));
  EXPECT_TRUE(platform.urls.opened[0].isLocalFile());
  EXPECT_TRUE(platform.errors.shown.empty());
  // With nothing installed to open a folder, the click says so, naming the folder.
  platform.urls.opens = false;
  open->click();
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_NE(platform.errors.shown[0].indexOf(QString::fromStdString(articles.string())), -1);
  EXPECT_NE(platform.errors.shown[0].indexOf(QStringLiteral("xdg-open")), -1);

  form->close();
  form.reset();
  EXPECT_TRUE(fs::exists(Home() + ".config/scriptorix/profile.txt"));
  // Nothing beside the executable.
  EXPECT_TRUE(fs::is_empty(tmp / "usr/bin"));
}

TEST_F(InstalledModeTest, OptionsPageShowsWhereTheArticlesGo) {
  Start();
  form->findChild<OptionsPage*>("TabSheet3")->bOptionsClick();
  const QString caption = Find<QLabel>("lArticlesFolder")->text();
  EXPECT_TRUE(caption.endsWith(QString::fromStdString(Home() + "Documents/Scriptorix/articles/")))
      << caption.toStdString();
}

TEST_F(InstalledModeTest, FileNamedAtStartBecomesTheTemplate) {
  const fs::path file = tmp.Write("docs/статья.txt", std::string("Мой $a текст\r\n"));
  Start();
  form->OpenTemplate(file.string());
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form->TemplateText(), std::string("Мой $a текст\r\n"));
  EXPECT_EQ(form->State().config.TextFileName, file.string());

  // A file that cannot be read is reported and changes nothing.
  form->OpenTemplate((tmp / "docs/missing.txt").string());
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains(QStringLiteral("missing.txt")));
  EXPECT_EQ(form->TemplateText(), std::string("Мой $a текст\r\n"));
  EXPECT_EQ(form->State().config.TextFileName, file.string());

  form.reset();
  EXPECT_NE(ReadAll(Home() + ".config/scriptorix/profile.txt").find(file.string()), std::string::npos);
}

// F1 opens the manual the package installs beside the program's share folder; without it, the
// program's site.
TEST_F(InstalledModeTest, F1OpensTheInstalledManual) {
  Start();
  form->OpenManual();
  ASSERT_EQ(platform.urls.opened.size(), 1u);
  EXPECT_EQ(platform.urls.opened[0], form->BannerUrl());
  fs::create_directories(tmp / "usr/share/doc/scriptorix");
  const auto manual = tmp.Write("usr/share/doc/scriptorix/README.md", "# Scriptorix\n");
  form->OpenManual();
  ASSERT_EQ(platform.urls.opened.size(), 2u);
  EXPECT_EQ(platform.urls.opened[1], QUrl::fromLocalFile(QString::fromStdString(fs::canonical(manual).string())));
}
