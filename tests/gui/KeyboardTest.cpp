// SPDX-License-Identifier: MIT
// The keys of a desktop editor: each reaches its command from wherever the focus is on the
// page that shows the command, and the tooltips name them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Tmainform> form;

  void SetUp() override {
    form = std::make_unique<Tmainform>(platform.Get(), dir.Dir());
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Text()->setFocus();
  }
  QPlainTextEdit* Text() { return form->findChild<QPlainTextEdit*>("eText"); }
  void Press(QKeySequence keys) {
    // Through the window, as the system hands keys over: the shortcuts are looked up first.
    const QKeyCombination k = keys[0];
    QTest::keyClick(form->windowHandle(), k.key(), k.keyboardModifiers());
    QTest::qWait(150);  // a button's key presses it as a click does, for a tenth of a second
  }
  int Page() { return form->findChild<QStackedWidget*>("Pages")->currentIndex(); }
  int Tab() { return form->findChild<QTabWidget*>("Page1")->currentIndex(); }
};

}  // namespace

TEST_F(KeyboardTest, TheFileKeysRunTheEditorsCommands) {
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(platform.dialogs.openUses, std::vector<FileUse>{FileUse::Template});
  Press(QKeySequence(Qt::CTRL | Qt::Key_S));  // no file of its own yet: the dialog asks
  Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_EQ(platform.dialogs.saveUses, (std::vector<FileUse>{FileUse::Template, FileUse::Template}));
  ASSERT_FALSE(form->TemplateText().empty());
  Press(QKeySequence(Qt::CTRL | Qt::Key_N));  // the sample is the program's: nothing asked
  EXPECT_EQ(form->TemplateText(), "");
  EXPECT_TRUE(platform.questions.asked.empty());
}

TEST_F(KeyboardTest, TabsTurnRunAndStopHaveTheirKeys) {
  Press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  EXPECT_EQ(Tab(), 1);
  Press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  Press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  EXPECT_EQ(Tab(), 0) << "round again";
  Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
  EXPECT_EQ(Tab(), 2);
  form->findChild<QTabWidget*>("Page1")->setCurrentIndex(0);

  auto* go = form->findChild<QPushButton*>("bGo");
  EXPECT_EQ(go->toolTip(), QStringLiteral("Размножить (F5)"));
  form->State().config.UniqueCheck = 0;
  form->State().locations.articlesDir = (dir / "out").string() + "/";
  QSignalSpy run(go, &QPushButton::clicked);
  Press(QKeySequence(Qt::Key_F5));
  EXPECT_EQ(run.count(), 1);
  EXPECT_EQ(Page(), 1);

  auto* stop = form->findChild<QPushButton*>("bStop");
  EXPECT_EQ(stop->toolTip(), QStringLiteral("Остановить (Esc)"));
  stop->setEnabled(true);  // as while a run goes on
  QSignalSpy stopped(stop, &QPushButton::clicked);
  Press(QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(stopped.count(), 1);
  // On the progress page the editor's keys do nothing.
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_TRUE(platform.dialogs.openUses.empty());
}

TEST_F(KeyboardTest, F1OpensTheManualAndCtrlQCloses) {
  Press(QKeySequence(Qt::Key_F1));
  ASSERT_EQ(platform.urls.opened.size(), 1u);
  EXPECT_EQ(platform.urls.opened[0], form->BannerUrl()) << "no manual beside the program: its site";
  dir.Write("README.md", "# Scriptorix\n");
  Press(QKeySequence(Qt::Key_F1));
  ASSERT_EQ(platform.urls.opened.size(), 2u);
  EXPECT_EQ(platform.urls.opened[1], QUrl::fromLocalFile(QString::fromStdString((dir / "README.md").string())));
  Press(QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_FALSE(form->isVisible());
}
