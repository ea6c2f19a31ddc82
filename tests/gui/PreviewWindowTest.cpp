// SPDX-License-Identifier: MIT
// "Пример текста" shows the texts Размножить then writes, one by one with "Ещё", each macro's
// variant marked, and the preview window shows its controls whole.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "core/generator/Writers.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "gui/common/QtText.h"
#include "gui/editor/TextPreview.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.State().config.UniqueCheck = 0;
    form.State().locations.articlesDir = (dir / "out").string() + "/";
    form.State().project.EditTags()->SetLines({"a|||1|||один&два&три", "b|||0|||синий&зелёный&красный&белый"});
    form.SetTemplateText("Первая $a строка.\r\nВторая, $B и $a.\r\n");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  TextPreview* Open() {
    form.findChild<QPushButton*>("bPreview")->click();
    auto* preview = form.findChild<TextPreview*>("PreviewDialog");
    EXPECT_NE(preview, nullptr);
    return preview;
  }
  // Text n as the run wrote it (a file ends with a line end after the text), its lines
  // ending in LF as the preview shows them.
  QString Written(int n) {
    QString text = QFrom1251(ReadFileBytes(dir / "out" / TextFileName(OutputFormat::Texts, n)));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }

  TempDir dir;
  FakePlatform platform;
  Tmainform form{platform.Get(), dir.Dir()};
};

}  // namespace

TEST_F(PreviewWindowTest, ThePreviewIsTextNOfTheNextRunWithEachVariantMarked) {
  TextPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  EXPECT_EQ(preview->windowTitle(), QStringLiteral("Пример текста"));
  auto* number = preview->findChild<QLabel*>("sPreviewNumber");
  EXPECT_EQ(number->text(), QStringLiteral("Текст 1 из 4"));
  QStringList shown;
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(preview->Number(), n);
    shown << preview->Shown();
    // The variants and nothing else carry the mark: one run of marked characters per macro.
    QString marked;
    int runs = 0;
    bool inRun = false;
    const QTextDocument* doc = preview->findChild<QTextEdit*>("ePreview")->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const bool mark = f.charFormat().background().color() == TextPreview::VariantColour();
        if (mark) marked += f.text() + u'|';
        if (mark && !inRun) ++runs;
        inRun = mark;
      }
    EXPECT_EQ(runs, 3) << marked.toStdString();
    EXPECT_FALSE(marked.contains(QStringLiteral("строка"))) << marked.toStdString();
    preview->findChild<QPushButton*>("bMore")->click();
  }
  EXPECT_EQ(preview->Number(), 0) << "after the last text, the first again";
  EXPECT_EQ(number->text(), QStringLiteral("Текст 1 из 4"));
  EXPECT_EQ(preview->Shown(), shown[0]);

  // The run then writes the texts the preview showed: the preview left the generator alone.
  form.findChild<QPushButton*>("bGo")->click();
  auto* ok = form.findChild<QPushButton*>("bOK");
  ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 30000));
  for (int n = 0; n < 4; ++n) EXPECT_EQ(shown[n].toStdString(), Written(n).toStdString()) << n;
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Первая "))) << shown[0].toStdString();
  EXPECT_TRUE(platform.errors.shown.empty());
}

TEST_F(PreviewWindowTest, ItsControlsAreWholeInSightAndNamed) {
  TextPreview* preview = Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  for (const char* name : {"sPreviewNumber", "ePreview", "sPreviewLegend", "bMore", "bClosePreview"}) {
    auto* w = preview->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_TRUE(w->isVisible()) << name;
    const QRect inside(w->mapTo(preview, QPoint(0, 0)), w->size());
    EXPECT_TRUE(preview->rect().contains(inside)) << name;
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
  }
  EXPECT_EQ(preview->findChild<QWidget*>("ePreview")->accessibleName(), QStringLiteral("Пример текста"));
  // A template whose tags give no text: told, nothing shown, nothing to draw again.
  form.State().project.EditTags()->SetLines({});
  form.findChild<QPushButton*>("bPreview")->click();
  EXPECT_EQ(preview->findChild<QLabel*>("sPreviewNumber")->text(),
            QStringLiteral("Размножить не напишет ни одного текста"));
  EXPECT_TRUE(preview->Shown().isEmpty());
  EXPECT_FALSE(preview->findChild<QPushButton*>("bMore")->isEnabled());
  preview->findChild<QPushButton*>("bClosePreview")->click();
  EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewWindowTest, ShownItFollowsTheTemplateAndTheTags) {
  TextPreview* preview = Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  preview->findChild<QPushButton*>("bMore")->click();
  ASSERT_EQ(preview->Number(), 1);
  form.SetTemplateText("Только $b.\r\n");
  // The same text of the run, of the new template, a moment after the change.
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview->Shown().startsWith(QStringLiteral("Только ")); }, 3000));
  EXPECT_EQ(preview->Number(), 1);
  EXPECT_EQ(preview->Shown().toStdString(), "Только зелёный.\n") << "text 2 of a sequential tag: its second variant";
  // A tag the run would stop at: said in the window, with no box while the user edits.
  form.State().project.EditTags()->SetLines({"b|||x|||1&2"});
  platform.errors.shown.clear();
  auto* number = preview->findChild<QLabel*>("sPreviewNumber");
  EXPECT_TRUE(QTest::qWaitFor([&] { return number->text().startsWith(QStringLiteral("Текст не составить: ")); }, 3000))
      << number->text().toStdString();
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_TRUE(preview->Shown().isEmpty());
  // Closed, it follows nothing.
  preview->close();
  form.State().project.EditTags()->SetLines({"b|||0|||синий&зелёный"});
  QTest::qWait(TextPreview::kDelayMs + 200);
  EXPECT_TRUE(number->text().startsWith(QStringLiteral("Текст не составить: ")));
}
