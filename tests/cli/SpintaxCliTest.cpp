// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

const std::string kData = std::string(SCX_TEST_DATA) + "/";

// The number of variations an independent spintax library counts in a file: node-spintax
// from the npm registry, which scripts/deps.sh installs.
std::string NodeSpintaxCount(const std::filesystem::path& file) {
  const CliResult r = RunProgram({"env", "NODE_PATH=/usr/local/lib/node_modules:/usr/lib/node_modules", "node", "-e",
                                  "const Spinner = require('node-spintax');"
                                  "const text = require('fs').readFileSync(process.argv[1], 'latin1');"
                                  "console.log(String(new Spinner(text).countVariations()));",
                                  file.string()});
  EXPECT_EQ(r.exitCode, 0) << "node and node-spintax are needed (scripts/deps.sh installs them): " << r.output;
  return r.out;
}

struct Imported {
  std::filesystem::path templ, tags;
};

Imported ImportFile(const TempDir& dir, const std::filesystem::path& spintax) {
  Imported i{dir / "template.html", dir / "tags.tag"};
  const CliResult r = RunCli({"spintax", "import", spintax.string(), "--tags", i.tags.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ofstream(i.templ, std::ios::binary) << r.out;
  return i;
}

std::string Count(const Imported& i) {
  const CliResult r = RunCli({"multiply", "--template", i.templ.string(), "--tags", i.tags.string(), "--count"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.out;
}

}  // namespace

TEST(SpintaxCli, ImportPrintsTheTemplateAndTellsWhatStayedText) {
  TempDir dir;
  const std::filesystem::path spintax = dir.Write("article.html", ReadAll(kData + "spintax_article_css_nested.html"));
  dir.Write("tags.tag", "spin1|||0|||x\r\n");
  const CliResult r = RunCli({"spintax", "import", spintax.string(), "--tags", (dir / "tags.tag").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.out.find(W("<title>$spin2 к $spin3</title>")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<style>p{margin:0} .note{color:#333}</style>"), std::string::npos);
  EXPECT_NE(r.err.find("скобки в разметке"), std::string::npos) << r.err;
  // The pair without "|" in class="{lead}" (line 5) is read as a value's text and noted as such.
  EXPECT_NE(r.err.find("скобки без «|» внутри: 2 (строка 4, столбец 58; строка 5, столбец 11)"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("читается как макрос: 1 (строка 6"), std::string::npos) << r.err;
  const std::string tags = ReadAll(dir / "tags.tag");
  EXPECT_EQ(tags.find("spin1|||0|||x\r\nspin2|||1|||" + W("Свежий хлеб&Выпечка\r\n")), 0u) << tags;
  // The choice with "&" went to a file beside the article.
  EXPECT_EQ(ReadAll(dir / "article.spin8.txt"), W("хлеб, булки &amp; пироги\r\nвыпечку\r\n"));
  EXPECT_NE(tags.find("spin8|||1|||" + (dir / "article.spin8.txt").string() + "\r\n"), std::string::npos) << tags;
}

TEST(SpintaxCli, BadSpintaxIsRefusedWithItsPlaceAndWritesNothing) {
  TempDir dir;
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "{a|";
  deep += std::string(200, '}');
  for (const std::string& text :
       std::vector<std::string>{"ok\n{a\nb|c}", "x {z|{a|b}{a|b}{a|b}{a|b}{a|b}{a|b}{a|b}{a|b}{a|b}{a|b}}", deep}) {
    const std::filesystem::path file = dir.Write("bad.txt", text);
    const CliResult r = RunCli({"spintax", "import", file.string(), "--tags", (dir / "t.tag").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("Spintax, строка "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "t.tag"));
  }
}

// The export of an import, read by node-spintax, counts as many variations as our count of
// possible texts, and as the spintax it came from.
TEST(SpintaxCli, AnIndependentLibraryCountsTheExportAsWeDo) {
  TempDir dir;
  // A copy, since the import writes variants files beside it.
  const std::filesystem::path article = dir.Write("article.html", ReadAll(kData + "spintax_article_css_nested.html"));
  const Imported imported = ImportFile(dir, article);
  const std::string count = Count(imported);
  EXPECT_EQ(count, "2304\n");  // 2*2 * 3 * 2*2*2*2 * 2*2*3
  const CliResult r = RunCli({"spintax", "export", "--template", imported.templ.string(), "--tags",
                              imported.tags.string(), "--out", (dir / "export.html").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(NodeSpintaxCount(dir / "export.html"), count);
  EXPECT_EQ(NodeSpintaxCount(article), count);
}

// A real Russian page: the braces of its style sheet stay, twenty groups made of its words
// share one tag, and the export gives the page back as it was.
TEST(SpintaxCli, RealPageComesBackFromTheExport) {
  const std::filesystem::path page = "/usr/share/doc/debian/FAQ/ru/basic-defs.ru.html";
  ASSERT_TRUE(std::filesystem::exists(page)) << "debian-faq-ru is needed (scripts/deps.sh installs it)";
  std::string text = cp1251::FromUtf8(ReadAll(page));
  // " и " in the page's words (outside markup) becomes a group.
  const std::string word = W(" и "), group = W(" {и|а также} ");
  int made = 0;
  bool inTag = false;
  for (size_t i = 0; i < text.size() && made < 20; ++i) {
    if (text[i] == '<') inTag = true;
    if (text[i] == '>') inTag = false;
    if (!inTag && text.compare(i, word.size(), word) == 0 && text.find("</style>") < i) {
      text.replace(i, word.size(), group);
      i += group.size();
      ++made;
    }
  }
  ASSERT_EQ(made, 20);
  TempDir dir;
  const std::filesystem::path spintax = dir.Write("page.html", text);
  const Imported imported = ImportFile(dir, spintax);
  EXPECT_EQ(ReadAll(imported.tags), "spin1|||1|||" + W("и&а также") + "\r\n");
  EXPECT_EQ(Count(imported), "1048576\n");
  const CliResult r =
      RunCli({"spintax", "export", "--template", imported.templ.string(), "--tags", imported.tags.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.out, JoinLinesCrLf(SplitLines(text)));
  EXPECT_EQ(NodeSpintaxCount(spintax), "1048576\n");
}

// Macros in quoted attribute values are exported as groups and read back as groups: the
// import of the export gives the template and its tags back, and node-spintax counts the
// export as we count the template.
TEST(SpintaxCli, MacrosInAttributesComeBackFromTheExport) {
  TempDir dir;
  const std::string templ = kData + "template_macros_in_attributes.html";
  const std::string tags = kData + "template_macros_in_attributes.tag";
  const CliResult exported = RunCli({"spintax", "export", "--template", templ, "--tags", tags});
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  EXPECT_NE(exported.out.find(W("title=\"{хлеб|батон}\"")), std::string::npos) << exported.out;
  const std::filesystem::path spintax = dir.Write("export.html", exported.out);
  const Imported imported = ImportFile(dir, spintax);
  EXPECT_EQ(ReadAll(imported.templ), ReadAll(templ));
  EXPECT_EQ(ReadAll(imported.tags), ReadAll(tags));
  const CliResult count = RunCli({"multiply", "--template", templ, "--tags", tags, "--count"});
  EXPECT_EQ(count.out, "96\n") << count.output;  // 2*2*2 (spin1 three times) * 2 * 2 * 3
  EXPECT_EQ(NodeSpintaxCount(spintax), count.out);
}

// Variants files go under names nothing has yet: a file of that name stays as it is, and a
// link in its place, dangling or not, is neither followed nor replaced.
TEST(SpintaxCli, ImportWritesVariantsFilesOnlyUnderFreeNames) {
  TempDir dir;
  const std::filesystem::path spintax = dir.Write("t.txt", ReadAll(kData + "spintax_choices_with_ampersand.txt"));
  dir.Write("t.spin1.txt", "mine\n");
  std::filesystem::create_symlink(dir / "nowhere.txt", dir / "t.spin1.2.txt");
  dir.Write("target.txt", "target\n");
  std::filesystem::create_symlink(dir / "target.txt", dir / "t.spin2.txt");
  const CliResult r = RunCli({"spintax", "import", spintax.string(), "--tags", (dir / "t.tag").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadAll(dir / "t.spin1.txt"), "mine\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "t.spin1.2.txt"));
  EXPECT_EQ(ReadAll(dir / "target.txt"), "target\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "t.spin2.txt"));
  EXPECT_EQ(ReadAll(dir / "t.spin1.3.txt"), "AT&T\r\nIBM\r\n");
  EXPECT_EQ(ReadAll(dir / "t.spin2.2.txt"), "a&b\r\nc\r\n");
  EXPECT_EQ(ReadAll(dir / "t.tag"), "spin1|||1|||" + (dir / "t.spin1.3.txt").string() + "\r\nspin2|||1|||" +
                                        (dir / "t.spin2.2.txt").string() + "\r\n");
}

// --out never names what the export reads: the template, the tag file or a variants file,
// by its own name or through a link.
TEST(SpintaxCli, ExportRefusesToWriteOverItsOwnInputs) {
  TempDir dir;
  const std::string templ = "<p>$a $b</p>\r\n", tags = "a|||1|||x&y\r\nb|||1|||\\list.txt\r\n", list = "p\r\nq\r\n";
  dir.Write("t.html", templ);
  dir.Write("t.tag", tags);
  dir.Write("list.txt", list);
  std::filesystem::create_symlink(dir / "t.html", dir / "link.html");
  for (const char* out : {"t.html", "t.tag", "list.txt", "link.html"}) {
    const CliResult r = RunCli({"spintax", "export", "--template", (dir / "t.html").string(), "--tags",
                                (dir / "t.tag").string(), "--program-dir", dir.Dir(), "--out", (dir / out).string()});
    EXPECT_EQ(r.exitCode, 2) << out;
    EXPECT_NE(r.err.find("Экспорт не выполнен"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadAll(dir / "t.html"), templ);
  EXPECT_EQ(ReadAll(dir / "t.tag"), tags);
  EXPECT_EQ(ReadAll(dir / "list.txt"), list);
  const CliResult r =
      RunCli({"spintax", "export", "--template", (dir / "t.html").string(), "--tags", (dir / "t.tag").string(),
              "--program-dir", dir.Dir(), "--out", (dir / "new.html").string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadAll(dir / "new.html"), "<p>{x|y} {p|q}</p>\r\n");
}
