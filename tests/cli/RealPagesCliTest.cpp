// SPDX-License-Identifier: MIT
// Find Synonyms and Multiply on real Russian pages with LibreOffice's Russian
// thesaurus, when the machine has them (scripts/deps.sh installs both).
#include <gtest/gtest.h>

#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kThesaurus = "/usr/share/mythes/th_ru_RU_v2.dat";
const fs::path kFaq = "/usr/share/doc/debian/FAQ/ru";

// The thesaurus imported once for every test of this file.
class RealPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kThesaurus) || !fs::exists(kFaq)) return;
    dir_ = new TempDir;
    CliResult r = RunCli({"dict", "import", kThesaurus.string(), "--dict", Dict()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "mythes-ru or debian-faq-ru is not installed";
  }
  static std::string Dict() { return (*dir_ / "base.dic").string(); }
  static TempDir* dir_;
};

TempDir* RealPages::dir_ = nullptr;

}  // namespace

// Pages whose text holds occurrences followed by a no-break space ("Глава 7")
// or a closing quote ("«Обратная связь»"): every macro Find Synonyms writes,
// with morphology or without, reads back as a tag, so no article of the run
// keeps the delimiter.
TEST_F(RealPages, EveryArticleOfAMarkedPageExpandsFully) {
  for (const char* page : {"basic-defs.ru.html", "faqinfo.ru.html", "support.ru.html"}) {
    for (bool morphology : {false, true}) {
      SCOPED_TRACE(std::string(page) + (morphology ? " with morphology" : ""));
      TempDir work;
      const std::string tags = (work / "t.tag").string();
      std::vector<std::string> args = {"synonyms", (kFaq / page).string(), "--dict", Dict(), "--tags", tags};
      if (morphology) args.push_back("--morphology");
      CliResult marked = RunCli(args);
      if (morphology && marked.err.find(W("Морфологический словарь не найден")) != std::string::npos) continue;
      ASSERT_EQ(marked.exitCode, 0) << marked.err;
      work.Write("t.txt", marked.out);
      CliResult run = RunCli({"multiply", "--template", (work / "t.txt").string(), "--tags", tags, "--out",
                              (work / "out").string(), "--no-unique", "--seed", "3"});
      ASSERT_EQ(run.exitCode, 0) << run.output;
      int articles = 0;
      for (const auto& entry : fs::directory_iterator(work / "out")) {
        ++articles;
        const std::string text = ReadAll(entry.path());
        const size_t at = text.find('$');
        EXPECT_EQ(at, std::string::npos) << entry.path() << ": " << cp1251::ToUtf8(text.substr(at, 40));
      }
      EXPECT_GT(articles, 1);
    }
  }
}

// Measured by an independent analyser (az under node, OpenCorpora's data with
// its own code): with morphology, at least 45% of the content words of four or
// more letters of each page become macros, and at least 97% of the single-word
// synonyms agree with their occurrence.
TEST_F(RealPages, WithMorphologyMostContentWordsAreMarkedAndTheirSynonymsAgree) {
  const std::string oracle = std::string(SCX_TEST_DATA) + "/../support/morphology_oracle.js";
  for (const char* page : {"basic-defs.ru.html", "support.ru.html", "choosing.ru.html", "pkg-basics.ru.html"}) {
    SCOPED_TRACE(page);
    TempDir work;
    const std::string tags = (work / "t.tag").string(), out = (work / "t.html").string();
    CliResult marked = RunCli(
        {"synonyms", (kFaq / page).string(), "--dict", Dict(), "--tags", tags, "--morphology", "--encoding", "utf-8"});
    if (marked.err.find(W("Морфологический словарь не найден")) != std::string::npos)
      GTEST_SKIP() << "the morphology data is not installed";
    ASSERT_EQ(marked.exitCode, 0) << marked.err;
    work.Write("t.html", marked.out);
    CliResult measured = RunProgram({"env", "NODE_PATH=/usr/local/lib/node_modules:/usr/lib/node_modules", "node",
                                     oracle, (kFaq / page).string(), out, tags, "$"});
    ASSERT_EQ(measured.exitCode, 0) << "node and az are needed (scripts/deps.sh installs them): " << measured.output;
    // {"words":N,"marked":N,"synonyms":N,"agree":N,"bad":[...]}
    auto field = [&](const std::string& name) {
      const size_t at = measured.out.find("\"" + name + "\":");
      return at == std::string::npos ? -1.0 : std::stod(measured.out.substr(at + name.size() + 3));
    };
    const double words = field("words"), markedWords = field("marked"), synonyms = field("synonyms"),
                 agree = field("agree");
    ASSERT_GT(words, 100) << measured.out;
    ASSERT_GT(synonyms, 100) << measured.out;
    EXPECT_GE(markedWords / words, 0.45) << measured.out;
    EXPECT_GE(agree / synonyms, 0.97) << measured.out;
  }
}
