// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Follows a dictionary through the commands that use it: dict import builds it from a thesaurus,
// dict list prints it, synonyms marks the words of a template and writes their tags, and multiply
// expands the marked text. Each test makes its own dictionary in a temporary folder, and each step
// needs the file left by the one before, so the early steps use ASSERT and stop the test. A small
// thesaurus from this folder gives exact expected texts; the installed one allows only general
// checks.
const fs::path kData = SCX_TEST_DATA;

}  // namespace

TEST(DictCli, ImportThenListThenMarkATemplate) {
  TempDir dir;
  const std::string dict = (dir / "my.dic").string();
  CliResult r = RunCli({"dict", "import", (kData / "thes_small.dat").string(), "--dict", dict});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "added 8, linked 7, skipped 1\n");

  r = RunCli({"dict", "list", "--dict", dict});
  ASSERT_EQ(r.exitCode, 0);
  // A line holds the id, the headword, a number and the synonyms joined by &, with tabs between
  // the fields. The id comes back in the markers below, as in $хлеб_0.
  EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), "0\t" + W("хлеб\t0\tбатон&булка&каравай"));

  dir.Write("t.txt", W("Свежий хлеб.\nБелый батон"));
  dir.Write("t.tag", "h1|||0|||a&b\r\n");
  r = RunCli({"synonyms", (dir / "t.txt").string(), "--dict", dict, "--tags", (dir / "t.tag").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A marker is the delimiter, the word as the text spells it and the entry's id. The template was
  // written with a bare LF and no final line end, yet both lines come out with CR LF.
  EXPECT_EQ(r.out, W("Свежий $хлеб_0.\r\n$Белый_4 $батон_1\r\n"));
  // New tags follow the existing h1, here in order of id and not of appearance: белый_4 is last
  // although it stands before батон in the text. Tag names are in lower case while the marker
  // keeps its capital, and the headword is the first variant.
  EXPECT_EQ(ReadTagFile(dir / "t.tag"),
            (std::vector<std::string>{"h1|||0|||a&b", "хлеб_0|||1|||хлеб&батон&булка&каравай",
                                      "батон_1|||1|||батон&хлеб&булка", "белый_4|||1|||белый&светлый"}));

  r = RunCli({"synonyms", (dir / "t.txt").string(), "--dict", dict, "--delimiter", "%"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, W("Свежий %хлеб_0.\r\n%Белый_4 %батон_1\r\n"));
}

// With morphology every form of an entry is found, each form gets a tag of its own, and the
// synonyms come in that form; the capital of the occurrence is the marker's.
TEST(DictCli, SynonymsWithMorphologyPutTheSynonymsIntoTheFormOfTheText) {
  TempDir dir;
  const std::string dict = (dir / "my.dic").string();
  ASSERT_EQ(RunCli({"dict", "import", (kData / "thes_small.dat").string(), "--dict", dict}).exitCode, 0);
  dir.Write("t.txt", W("Нет хлеба, есть Батоны.\nХлеба нет"));
  CliResult r = RunCli(
      {"synonyms", (dir / "t.txt").string(), "--dict", dict, "--tags", (dir / "t.tag").string(), "--morphology"});
  // Only this one message leads to a skip. A failure for another reason goes on to the assertion
  // below and is reported.
  if (r.exitCode != 0 && r.err.find("Морфологический словарь не найден") != std::string::npos)
    GTEST_SKIP() << "the morphology data is not installed";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Хлеба at the start of the second line shares the tag хлеба_0 with the first occurrence; only
  // the marker carries the capital, so no second tag is written.
  EXPECT_EQ(r.out, W("Нет $хлеба_0, есть $Батоны_1.\r\n$Хлеба_0 нет\r\n"));
  EXPECT_EQ(ReadTagFile(dir / "t.tag"),
            (std::vector<std::string>{std::string("хлеба_0|||1|||хлеба&батона&булки&каравая"),
                                      std::string("батоны_1|||1|||батоны&хлеба&булки")}));
}

TEST(DictCli, ErrorsGiveAMessageAndExitCode2) {
  TempDir dir;
  // The damaged files are copied first because some commands below are given them as output; the
  // originals stay as the measure for the final comparison.
  fs::copy_file(kData / "dict_cut_in_third_record.dic", dir / "bad.dic");
  dir.Write("t.txt", "x");
  fs::copy_file(kData / "tags_first_line_bad.tag", dir / "plain.tag");
  struct Row {
    std::vector<std::string> args;
  };
  for (const Row& r : std::vector<Row>{
           {{"dict"}},
           {{"dict", "frob"}},
           {{"dict", "import"}},
           {{"dict", "import", (dir / "none.dat").string(), "--dict", (dir / "x.dic").string()}},
           {{"dict", "list", "--dict", (dir / "bad.dic").string()}},
           {{"dict", "import", (kData / "thes_small.dat").string(), "--dict", (dir / "bad.dic").string()}},
           {{"synonyms"}},
           {{"synonyms", (dir / "t.txt").string(), "--delimiter", "#"}},
           {{"synonyms", (dir / "t.txt").string(), "--dict", (dir / "bad.dic").string()}},
           {{"synonyms", (dir / "none.txt").string()}},
           {{"synonyms", (dir / "t.txt").string(), "--tags", (dir / "plain.tag").string()}},
       }) {
    CliResult run = RunCli(r.args);
    // Each row needs at least one argument, since back() on an empty vector is undefined.
    EXPECT_EQ(run.exitCode, 2) << r.args.back();
    EXPECT_FALSE(run.err.empty()) << r.args.back();
  }
  // A damaged dictionary is not overwritten by a failed import, nor a text that is no tag file
  // by the synonyms command.
  EXPECT_EQ(ReadAll(dir / "bad.dic"), ReadAll(kData / "dict_cut_in_third_record.dic"));
  EXPECT_EQ(ReadAll(dir / "plain.tag"), ReadAll(kData / "tags_first_line_bad.tag"));
}

// LibreOffice's Russian thesaurus holds headwords that are expressions or hyphenated words
// ("по-настоящему", "тем не менее"). Imported, marked in a template and multiplied, every one
// of their macros must expand: no article may keep a delimiter.
TEST(DictCli, ARunWithTheRealThesaurusLeavesNoMacroInAnyArticle) {
  const fs::path thesaurus = "/usr/share/mythes/th_ru_RU_v2.dat";
  // A missing thesaurus fails the test here, unlike missing morphology data, which only skips its
  // test.
  ASSERT_TRUE(fs::exists(thesaurus)) << "install the Debian package mythes-ru (scripts/deps.sh)";
  TempDir dir;
  const std::string dict = (dir / "base.dic").string();
  CliResult imported = RunCli({"dict", "import", thesaurus.string(), "--dict", dict});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;

  dir.Write("t.txt", W("<p>Он по-настоящему рад. Тем не менее все-таки ушёл; может быть, вернётся.</p>\r\n"
                       "<p>Хлеб свежий, но тем не менее дорогой.</p>\r\n"));
  CliResult marked = RunCli({"synonyms", (dir / "t.txt").string(), "--dict", dict, "--tags", (dir / "t.tag").string()});
  ASSERT_EQ(marked.exitCode, 0) << marked.err;
  // The expressions are marked whole, capitals kept, and their tags carry the same names.
  const std::string lowerMarked = cp1251::Lower(marked.out);
  for (const char* name : {"по_настоящему_", "тем_не_менее_"}) {
    // Spaces and hyphens of an expression become underscores in its name. The search stops before
    // the id, because ids depend on the contents of the installed thesaurus.
    EXPECT_NE(lowerMarked.find("$" + W(name)), std::string::npos) << name;
    bool tagged = false;
    for (const std::string& line : ReadTagFile(dir / "t.tag")) tagged = tagged || line.starts_with(name);
    EXPECT_TRUE(tagged) << name;
  }
  EXPECT_NE(marked.out.find(W("$Тем_не_менее_")), std::string::npos);

  dir.Write("marked.txt", marked.out);
  const fs::path out = dir / "articles";
  // The fixed seed makes the random choice of synonyms repeatable, and --no-unique keeps the
  // comparison of texts out of the run.
  CliResult run = RunCli({"multiply", "--template", (dir / "marked.txt").string(), "--tags", (dir / "t.tag").string(),
                          "--out", out.string(), "--no-unique", "--seed", "7"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  size_t articles = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    const std::string text = ReadAll(entry.path());
    // The source text has no dollar sign of its own, so one that is left over must come from a
    // marker that was not expanded.
    EXPECT_EQ(text.find('$'), std::string::npos) << entry.path() << ": " << cp1251::ToUtf8(text);
    ++articles;
  }
  // With an empty folder the loop would check nothing and pass, so more than one article is
  // required.
  EXPECT_GT(articles, 1u);
}
