// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "core/generator/Generate.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
#include "gui/tags/TagPanel.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

class SpintaxWindowTest : public ::testing::Test {
 protected:
  // The commands of the "Spintax" drop-down button.
  void Click(const char* name) { form.findChild<QAction*>(name)->trigger(); }
  // The template with its marks inline: «name» red, ‹name› black, [name] bold only.
  QString Marked() {
    QString out;
    auto* eText = form.findChild<QPlainTextEdit*>("eText");
    for (QTextBlock b = eText->document()->begin(); b.isValid(); b = b.next()) {
      if (b != eText->document()->begin()) out += u'\n';
      auto formats = b.layout()->formats();
      std::sort(formats.begin(), formats.end(), [](const auto& x, const auto& y) { return x.start < y.start; });
      int at = 0;
      for (const QTextLayout::FormatRange& r : formats) {
        out += b.text().mid(at, r.start - at);
        const bool red = r.format.foreground().color() == QColor(255, 0, 0);
        const bool coloured = r.format.hasProperty(QTextFormat::ForegroundBrush);
        out += (coloured ? (red ? u'«' : u'‹') : u'[') + b.text().mid(r.start, r.length) +
               (coloured ? (red ? u'»' : u'›') : u']');
        at = r.start + r.length;
      }
      out += b.text().mid(at);
    }
    return out;
  }
  // The count under the tag table, once it has followed the last change.
  QString CountShown(const QString& expected) {
    auto* label = form.findChild<QLabel*>("sPossible");
    (void)QTest::qWaitFor([&] { return label->text() == expected; }, 3000);  // the text tells what came
    return label->text();
  }
  QString Answer(const std::filesystem::path& path) {
    const QString q = QString::fromStdString(path.string());
    platform.dialogs.answers.push_back(q);
    return q;
  }

  TempDir dir;
  FakePlatform platform;
  Tmainform form{platform.Get(), dir.Dir()};
};

}  // namespace

// The imported article multiplies into the texts the spintax describes, and the count under
// the tag table says how many.
TEST_F(SpintaxWindowTest, AnImportedArticleMultipliesIntoTheTextsItDescribes) {
  // An old tag of many variants: it must not decide how many texts the article gives.
  form.State().project.EditTags()->SetLines({"spin1|||0|||x&y&z&w&v&u&t&s"});
  Answer(dir.Write("article.txt", std::string("{Свежий {хлеб|батон}|Мягкая булка} {утром|вечером}.")));
  Click("bSpinImport");
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form.TemplateText(), "$spin1 $spin2.\r\n");
  EXPECT_EQ(form.State().project.Tags().Lines(),
            (std::vector<std::string>{std::string("spin1|||1|||Свежий хлеб&Свежий батон&Мягкая булка"),
                                      std::string("spin2|||1|||утром&вечером")}));
  EXPECT_EQ(CountShown("Возможных текстов: 6, будет написано: 3"), "Возможных текстов: 6, будет написано: 3");

  const std::set<std::string> described = {
      std::string("Свежий хлеб утром.\r\n"),    std::string("Свежий батон утром.\r\n"),
      std::string("Мягкая булка утром.\r\n"),   std::string("Свежий хлеб вечером.\r\n"),
      std::string("Свежий батон вечером.\r\n"), std::string("Мягкая булка вечером.\r\n")};
  const CompiledTemplate compiled(form.TemplateText(), '$', form.State().project.Tags());
  const VariantLists lists = BuildVariantLists(form.State().project.Tags(), dir.Dir());
  std::set<std::string> written;
  for (uint64_t seed = 0; seed < 60; ++seed) {
    Random rng(seed);
    for (int n = 0; n < lists.textCount; ++n) {
      std::string text;
      compiled.Fill(lists, n, rng, text);
      written.insert(text);
    }
  }
  EXPECT_EQ(written, described);
}

// An import is a new template: its tags replace the table, whether it was cleared first or
// not, and the fields and the editor's marks follow the first new tag.
TEST_F(SpintaxWindowTest, AnImportReplacesTheTagTableAndTheViewsFollowIt) {
  for (bool clearedFirst : {false, true}) {
    SCOPED_TRACE(clearedFirst);
    form.State().project.EditTags()->SetLines({"h1|||0|||a&b", "spin1|||0|||x&y&z"});
    form.findChild<TagPanel*>("GroupBox3")->eTemplatesClick();
    form.State().config.TagFileName = (dir / "old.tag").string();
    if (clearedFirst) form.findChild<QPushButton*>("bTempClear")->click();
    Answer(dir.Write("a.txt", "{a|b} {c|d}"));
    Click("bSpinImport");
    EXPECT_TRUE(platform.errors.shown.empty());
    EXPECT_EQ(form.State().project.Tags().Lines(), (std::vector<std::string>{"spin1|||1|||a&b", "spin2|||1|||c&d"}));
    EXPECT_EQ(form.State().config.TagFileName, "");
    EXPECT_EQ(form.findChild<QLineEdit*>("eKey")->text(), "spin1");
    EXPECT_EQ(form.findChild<QLineEdit*>("eValue")->text(), "a&b");
    EXPECT_EQ(form.State().project.SelectedTag(), 0);
    EXPECT_EQ(Marked(), "$«spin1» $‹spin2›");
  }
}

TEST_F(SpintaxWindowTest, WhatStayedTextIsToldWithItsPlace) {
  Answer(dir.Write("page.html", "<style>p{x}</style>\n{a|b} {c}"));
  Click("bSpinImport");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  const QString message = platform.errors.shown[0];
  EXPECT_TRUE(message.contains("скобки без «|» внутри: 1 (строка 2, столбец 7)")) << message.toStdString();
  EXPECT_TRUE(message.contains("скобки в разметке")) << message.toStdString();
  EXPECT_EQ(form.TemplateText(), "<style>p{x}</style>\r\n$spin1 {c}\r\n");
}

TEST_F(SpintaxWindowTest, BadSpintaxLosesNothing) {
  form.SetTemplateText("my $text");
  form.State().project.EditTags()->SetLines({"text|||0|||a&b"});
  Answer(dir.Write("bad.txt", "ok\n{a|\nb}"));
  Click("bSpinImport");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("строка 2, столбец 1")) << platform.errors.shown[0].toStdString();
  EXPECT_EQ(form.TemplateText(), "my $text\r\n");
  EXPECT_EQ(form.State().project.Tags().Lines(), std::vector<std::string>{"text|||0|||a&b"});
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.spin1.txt"));
}

TEST_F(SpintaxWindowTest, ExportWritesGroupsAndTellsOfLostOrder) {
  form.SetTemplateText(std::string("<p>$H1 и $s</p>"));
  form.State().project.EditTags()->SetLines({std::string("h1|||1|||статей&текстов"), "s|||0|||1&2"});
  const std::filesystem::path out = dir / "out.txt";
  Answer(out);
  Click("bSpinExport");
  EXPECT_EQ(ReadAll(out), W("<p>{Статей|Текстов} и {1|2}</p>\r\n"));
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("Метки «s» подставляются последовательно"));
  EXPECT_EQ(platform.dialogs.saveFilters, std::vector<int>{1});
}

TEST_F(SpintaxWindowTest, CountFollowsTheTemplateAndTheTags) {
  form.State().project.EditTags()->SetLines({"a|||1|||1&2&3", "s|||0|||x&y"});
  form.SetTemplateText("$a");
  EXPECT_EQ(CountShown("Возможных текстов: 3, будет написано: 3"), "Возможных текстов: 3, будет написано: 3");
  form.SetTemplateText("$a $a $s");
  EXPECT_EQ(CountShown("Возможных текстов: 18, будет написано: 3"), "Возможных текстов: 18, будет написано: 3");
  // Asked for more texts than the longest list has, a run writes them, up to the possible ones.
  for (const auto& [wanted, shown] : {std::pair{10, "Возможных текстов: 18, будет написано: 10"},
                                      std::pair{100, "Возможных текстов: 18, будет написано: 18"},
                                      std::pair{0, "Возможных текстов: 18, будет написано: 3"}}) {
    form.State().config.TextsWanted = wanted;
    form.State().project.SettingsChanged();
    EXPECT_EQ(CountShown(QString::fromUtf8(shown)), QString::fromUtf8(shown)) << wanted;
  }
  std::string many;
  for (int i = 0; i < 40; ++i) many += "$a ";
  form.SetTemplateText(many);
  EXPECT_EQ(CountShown("Возможных текстов: ≈10^19, будет написано: 3"), "Возможных текстов: ≈10^19, будет написано: 3");
  // A tag line the run would stop at: the table refuses it, the count says it cannot tell.
  form.State().project.EditTags()->SetLines({"a|||x|||1&2"});
  EXPECT_FALSE(platform.errors.shown.empty());
  EXPECT_EQ(CountShown("Возможных текстов: —"), "Возможных текстов: —");
}

// A spintax file saved by a Linux editor is UTF-8: it comes in whole and without a word, and
// the export follows the output encoding, Windows-1251 telling what it lost.
TEST_F(SpintaxWindowTest, Utf8SpintaxComesInAndGoesOutInTheEncodingChosen) {
  form.State().project.EditTags()->SetLines({});
  Answer(dir.Write("article.txt", "{Свежий|Тёплый😀} хлеб ☃\n"));
  Click("bSpinImport");
  EXPECT_EQ(form.TemplateText(), std::string("$spin1 хлеб ☃\r\n"));
  EXPECT_EQ(form.State().project.Tags().Lines(), std::vector<std::string>{std::string("spin1|||1|||Свежий&Тёплый😀")});
  EXPECT_TRUE(platform.errors.shown.empty());

  form.State().config.FileEncoding = 1;
  const std::filesystem::path out = dir / "out.txt";
  Answer(out);
  Click("bSpinExport");
  EXPECT_EQ(ReadAll(out), "{Свежий|Тёплый😀} хлеб ☃\r\n");
  EXPECT_TRUE(platform.errors.shown.empty());

  form.State().config.FileEncoding = 0;
  Answer(out);
  Click("bSpinExport");
  EXPECT_EQ(ReadAll(out), W("{Свежий|Тёплый?} хлеб ?\r\n"));
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("заменено на «?»: 2. Первый из них — «😀» (U+1F600) в строке 1"))
      << platform.errors.shown[0].toStdString();
}
