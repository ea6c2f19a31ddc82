// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <QTest>
#include <QToolButton>
#include <set>

#include "core/generator/Generate.h"
#include "core/text/CodePage.h"
#include "gui/Mainform.h"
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
    QTest::qWaitFor([&] { return label->text() == expected; }, 3000);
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
  form.State().tags.SetLines({"spin1|||0|||x&y&z&w&v&u&t&s"});
  Answer(dir.Write("article.txt", W("{Свежий {хлеб|батон}|Мягкая булка} {утром|вечером}.")));
  Click("bSpinImport");
  EXPECT_TRUE(platform.errors.shown.empty());
  EXPECT_EQ(form.TemplateText(), "$spin1 $spin2.\r\n");
  EXPECT_EQ(form.State().tags.Lines(),
            (std::vector<std::string>{W("spin1|||1|||Свежий хлеб&Свежий батон&Мягкая булка"),
                                      W("spin2|||1|||утром&вечером")}));
  EXPECT_EQ(CountShown("Возможных текстов: 6"), "Возможных текстов: 6");

  const std::set<std::string> described = {
      W("Свежий хлеб утром.\r\n"), W("Свежий батон утром.\r\n"), W("Мягкая булка утром.\r\n"),
      W("Свежий хлеб вечером.\r\n"), W("Свежий батон вечером.\r\n"), W("Мягкая булка вечером.\r\n")};
  const CompiledTemplate compiled(form.TemplateText(), '$', form.State().tags);
  const VariantLists lists = BuildVariantLists(form.State().tags, dir.Dir());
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
    form.State().tags.SetLines({"h1|||0|||a&b", "spin1|||0|||x&y&z"});
    form.RefreshTagGrid();
    form.eTemplatesClick();
    form.State().config.TagFileName = (dir / "old.tag").string();
    if (clearedFirst) form.findChild<QPushButton*>("bTempClear")->click();
    Answer(dir.Write("a.txt", "{a|b} {c|d}"));
    Click("bSpinImport");
    EXPECT_TRUE(platform.errors.shown.empty());
    EXPECT_EQ(form.State().tags.Lines(), (std::vector<std::string>{"spin1|||1|||a&b", "spin2|||1|||c&d"}));
    EXPECT_EQ(form.State().config.TagFileName, "");
    EXPECT_EQ(form.findChild<QLineEdit*>("eKey")->text(), "spin1");
    EXPECT_EQ(form.findChild<QLineEdit*>("eValue")->text(), "a&b");
    EXPECT_EQ(form.State().selectedTag, 0);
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
  form.State().tags.SetLines({"text|||0|||a&b"});
  Answer(dir.Write("bad.txt", "ok\n{a|\nb}"));
  Click("bSpinImport");
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("строка 2, столбец 1")) << platform.errors.shown[0].toStdString();
  EXPECT_EQ(form.TemplateText(), "my $text\r\n");
  EXPECT_EQ(form.State().tags.Lines(), std::vector<std::string>{"text|||0|||a&b"});
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.spin1.txt"));
}

TEST_F(SpintaxWindowTest, ExportWritesGroupsAndTellsOfLostOrder) {
  form.SetTemplateText(W("<p>$H1 и $s</p>"));
  form.State().tags.SetLines({W("h1|||1|||статей&текстов"), "s|||0|||1&2"});
  const std::filesystem::path out = dir / "out.txt";
  Answer(out);
  Click("bSpinExport");
  EXPECT_EQ(ReadAll(out), W("<p>{Статей|Текстов} и {1|2}</p>\r\n"));
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("Метки «s» подставляются последовательно"));
  EXPECT_EQ(platform.dialogs.saveFilters, std::vector<int>{1});
}

TEST_F(SpintaxWindowTest, CountFollowsTheTemplateAndTheTags) {
  form.State().tags.SetLines({"a|||1|||1&2&3", "s|||0|||x&y"});
  form.RefreshTagGrid();
  form.SetTemplateText("$a");
  EXPECT_EQ(CountShown("Возможных текстов: 3"), "Возможных текстов: 3");
  form.SetTemplateText("$a $a $s");
  EXPECT_EQ(CountShown("Возможных текстов: 18"), "Возможных текстов: 18");
  std::string many;
  for (int i = 0; i < 40; ++i) many += "$a ";
  form.SetTemplateText(many);
  EXPECT_EQ(CountShown("Возможных текстов: ≈10^19"), "Возможных текстов: ≈10^19");
  // A tag line the run would stop at: the table refuses it, the count says it cannot tell.
  form.State().tags.SetLines({"a|||x|||1&2"});
  EXPECT_ANY_THROW(form.RefreshTagGrid());
  EXPECT_EQ(CountShown("Возможных текстов: —"), "Возможных текстов: —");
}

// A spintax file saved by a Linux editor is UTF-8: it comes in as every text file does, what
// has no Windows-1251 form is told, and the export follows the output encoding.
TEST_F(SpintaxWindowTest, Utf8SpintaxComesInAndGoesOutInTheEncodingChosen) {
  form.State().tags.SetLines({});
  Answer(dir.Write("article.txt", "{Свежий|Тёплый} хлеб ☃\n"));
  Click("bSpinImport");
  EXPECT_EQ(form.TemplateText(), W("$spin1 хлеб ?\r\n"));
  EXPECT_EQ(form.State().tags.Lines(), std::vector<std::string>{W("spin1|||1|||Свежий&Тёплый")});
  ASSERT_EQ(platform.errors.shown.size(), 1u);
  EXPECT_TRUE(platform.errors.shown[0].contains("«☃» (U+2603) в строке 1")) << platform.errors.shown[0].toStdString();

  form.State().config.FileEncoding = 1;
  const std::filesystem::path out = dir / "out.txt";
  Answer(out);
  Click("bSpinExport");
  EXPECT_EQ(ReadAll(out), "{Свежий|Тёплый} хлеб ?\r\n");
}
