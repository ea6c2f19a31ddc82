// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

// Builds the main window over a fresh temporary folder and a fake platform, then checks its fixed
// layout, its banner and the program folder it keeps. Each test creates its own window as a local,
// so the window is destroyed before the folder and the platform it was given. Widgets are looked
// up by object name, which makes those names, and the order of the pages and tabs, something the
// tests depend on.
class MainformTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
};

TEST_F(MainformTest, WindowHasItsCaptionSizeAndPages) {
  Tmainform form(platform.Get(), dir.Dir());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Scriptorix v1.09"));
  EXPECT_EQ(form.size(), QSize(994, 810));
  EXPECT_EQ(form.State().locations.programDir, dir.Dir());

  auto* pages = form.findChild<QStackedWidget*>("Pages");
  ASSERT_NE(pages, nullptr);
  // Stops the test here if a page is missing, because widget() returns null for an index out of
  // range and the lines below dereference it.
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(pages->widget(0)->objectName(), "TabSheet1");
  EXPECT_EQ(pages->widget(1)->objectName(), "TabSheet2");
  EXPECT_EQ(pages->widget(2)->objectName(), "TabSheet3");

  auto* page1 = form.findChild<QTabWidget*>("Page1");
  ASSERT_NE(page1, nullptr);
  ASSERT_EQ(page1->count(), 3);
  EXPECT_EQ(page1->tabText(0), QStringLiteral("Редактор"));
  EXPECT_EQ(page1->tabText(1), QStringLiteral("Сравнение текстов"));
  EXPECT_EQ(page1->tabText(2), QStringLiteral("Словарь синонимов"));
  EXPECT_EQ(page1->currentIndex(), 0);

  for (const char* name : {"GroupBox1", "Image1", "GroupBox2", "GroupBox3", "Split", "eText", "sLT", "TabSheet5",
                           "TabSheet6", "TabSheet7"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form.findChild<QWidget*>("GroupBox1")->height(), 105);
  EXPECT_EQ(form.findChild<QSplitter*>("Split")->handleWidth(), 4);
}

TEST_F(MainformTest, BannerShowsItsPictureAndAClickOpensTheAddress) {
  Tmainform form(platform.Get(), dir.Dir());
  form.show();
  auto* image = form.findChild<QLabel*>("Image1");
  EXPECT_FALSE(image->pixmap().isNull()) << "the picture resource must be registered";
  QTest::mouseClick(image, Qt::LeftButton);
  // One click must open exactly one address; the assertion also guards the indexing that follows.
  ASSERT_EQ(platform.urls.opened.size(), 1u);
  // Compared with the form's own BannerUrl(), so the address is not repeated in the test.
  EXPECT_EQ(platform.urls.opened[0], form.BannerUrl());
}

TEST_F(MainformTest, ProgramDirGainsItsTrailingSlash) {
  // Path() gives the folder without the slash that Dir() ends with.
  std::string noSlash = dir.Path().string();
  Tmainform form(platform.Get(), noSlash);
  EXPECT_EQ(form.State().locations.programDir, noSlash + "/");
}
