// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/text/CodePage.h"
#include "support/RunCli.h"

namespace {

// Runs compare on pairs of files and checks the percentage on standard output, or the message on
// standard error when the pair is refused. Fixed pages come from this folder, which has no slash
// at its end, so each path adds one. Short texts are written by the tests themselves, so that a
// single flag decides the figure.
const std::string kData = SCX_TEST_DATA;

TEST(CompareCli, PrintsThePercentage) {
  // Flags are taken before or after the file names, and -- ends the options without counting as a
  // file.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } rows[] = {
      {{"compare", kData + "/similarity_107_words.txt", kData + "/similarity_107_words.txt"}, "100\n"},
      {{"compare", kData + "/similarity_107_words.txt", kData + "/similarity_107_words.txt", "--stops", "--no-lemma"},
       "100\n"},
      {{"compare", kData + "/similarity_107_words.txt", kData + "/similarity_article.html"}, "0\n"},
      {{"compare", "--stops", "--", kData + "/similarity_107_words.txt", kData + "/similarity_107_words.txt"}, "100\n"},
  };
  for (const auto& r : rows) {
    CliResult res = RunCli(r.args);
    EXPECT_EQ(res.exitCode, 0) << res.err;
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, "");
  }
}

TEST(CompareCli, FlagsChangeTheResult) {
  // Stop words dropped, whole words: different texts, different counts.
  TempDir dir;
  auto a = dir.Write("a.txt", W("Дом на холме и в лесу"));
  auto b = dir.Write("b.txt", W("дом холме лесу"));
  // Without на, и and в the first text is left with the same three words as the second, so --stops
  // alone lifts the figure from 0 to 100; the capital of Дом makes no difference.
  EXPECT_EQ(RunCli({"compare", a.string(), b.string()}).out, "0\n");
  EXPECT_EQ(RunCli({"compare", a.string(), b.string(), "--stops"}).out, "100\n");
  auto c = dir.Write("c.txt", W("размножение статей"));
  auto d = dir.Write("d.txt", W("размножать стадо"));
  // The words differ as written and match only after they are reduced, which --no-lemma switches
  // off.
  EXPECT_EQ(RunCli({"compare", c.string(), d.string()}).out, "100\n");
  EXPECT_EQ(RunCli({"compare", c.string(), d.string(), "--no-lemma"}).out, "0\n");
}

TEST(CompareCli, BadArgumentsAndFilesExitWithTwo) {
  TempDir dir;
  auto a = dir.Write("a.txt", "one two");
  const struct {
    std::vector<std::string> args;
    // Only a part of the message, since two rows depend on paths in the temporary folder.
    std::string inMessage;
  } rows[] = {
      {{"compare"}, "expected two files"},
      {{"compare", a.string()}, "expected two files"},
      {{"compare", a.string(), a.string(), a.string()}, "expected two files"},
      {{"compare", a.string(), a.string(), "--lemma"}, "unknown option '--lemma'"},
      {{"compare", a.string(), (dir / "missing.txt").string()}, "missing.txt"},
      {{"compare", dir.Path().string(), a.string()}, dir.Path().string()},
  };
  for (const auto& r : rows) {
    CliResult res = RunCli(r.args);
    EXPECT_EQ(res.exitCode, 2) << r.inMessage;
    EXPECT_EQ(res.out, "");
    EXPECT_NE(res.err.find(r.inMessage), std::string::npos) << res.err;
  }
}

TEST(CompareCli, MarkupTooComplexToParseNamesItsFile) {
  const std::string bad = kData + "/html_formatting_reopened_per_paragraph.html";
  const std::string good = kData + "/similarity_article.html";
  // Tried in both orders, so that the message has to name the file at fault and not simply the
  // first or the second.
  for (const auto& [a, b] : {std::pair(bad, good), std::pair(good, bad)}) {
    CliResult res = RunCli({"compare", a, b});
    EXPECT_EQ(res.exitCode, 2);
    EXPECT_EQ(res.out, "");
    EXPECT_NE(res.err.find("Текст «" + bad + "»: разметка слишком сложна"), std::string::npos) << res.err;
  }
}

TEST(CompareCli, HelpAfterTheCommand) {
  CliResult res = RunCli({"compare", "--help"});
  EXPECT_EQ(res.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // help begins.
  EXPECT_EQ(res.out.rfind("Usage: scriptorix-cli compare A B [--stops] [--no-lemma]\n", 0), 0u) << res.out;
}

}  // namespace
