// Find Synonyms and Multiply on real Russian pages with LibreOffice's Russian thesaurus, when
// the machine has them (scripts/deps.sh installs both).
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

// Pages whose text holds occurrences followed by a no-break space ("Глава 7") or a closing
// quote ("«Обратная связь»"): every macro Find Synonyms writes reads back as a tag, so no
// article of the run keeps the delimiter.
TEST_F(RealPages, EveryArticleOfAMarkedPageExpandsFully) {
  for (const char* page : {"basic-defs.ru.html", "faqinfo.ru.html", "support.ru.html"}) {
    SCOPED_TRACE(page);
    TempDir work;
    const std::string tags = (work / "t.tag").string();
    CliResult marked = RunCli({"synonyms", (kFaq / page).string(), "--dict", Dict(), "--tags", tags});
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
