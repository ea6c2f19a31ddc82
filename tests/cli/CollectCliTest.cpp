// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

// Writes templates and tag files into a TempDir, runs the collect command on them through RunCli,
// and checks the exit code, what is printed and the bytes left in the tag file. A run prints one
// line per tag, name|||number|||value, and with --tags the same lines also end up in that file.
// Here the name is found in lower case while the value keeps the spelling of the first occurrence,
// so $a and $A give one line, and the $ after 5, with no name behind it, gives none.
TEST(CollectCli, PrintsTheTagsOfATemplate) {
  TempDir dir;
  auto tpl = dir.Write("t.txt", W("<h1>$Заголовок</h1>\n<p>$a, $A и 5$ и $b\t\n"));
  CliResult o = RunCli({"collect", tpl.string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, W("заголовок|||0|||Заголовок\r\na|||0|||a\r\nb|||0|||b\r\n"));

  // The template holds no *, so nothing is found: that is a success with empty output, not an
  // error.
  o = RunCli({"collect", tpl.string(), "--delimiter", "*"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST(CollectCli, ARichTextTemplateIsReadForItsText) {
  // Names written as hex escapes, a name inside a bold group, and a hidden title that the
  // editor never shows.
  TempDir dir;
  CliResult o = RunCli({"collect", std::string(SCX_TEST_DATA) + "/collect_rtf_template.rtf"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, W("заголовок|||0|||заголовок\r\na|||0|||a\r\nb|||0|||b\r\n"));
}

TEST(CollectCli, AddsToATagFileAndRewritesIt) {
  TempDir dir;
  // With * as the delimiter $old is plain text, so only a and new are tags here; the later run
  // without --delimiter finds just old.
  auto tpl = dir.Write("t.txt", "*a *new $old\r\n");
  // The row of a must keep its 1 and x&y although the template uses a again, and keep must stay
  // although the template never names it. Only new is added, at the end. The bare \n line ends
  // come back as \r\n.
  auto tags = dir.Write("t.tag", "a|||1|||x&y\nkeep|||0|||\n");
  CliResult o = RunCli({"collect", "--delimiter", "*", "--tags", tags.string(), tpl.string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  const std::string expected = "a|||1|||x&y\r\nkeep|||0|||\r\nnew|||0|||new\r\n";
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(ReadAll(tags), expected);

  // A tag file that does not exist yet is created.
  auto fresh = dir / "fresh.tag";
  o = RunCli({"collect", tpl.string(), "--tags", fresh.string()});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(ReadAll(fresh), "old|||0|||old\r\n");
}

TEST(CollectCli, ErrorsExitWithTwoAndTouchNothing) {
  TempDir dir;
  auto tpl = dir.Write("t.txt", "$a\r\n");
  // A template given as the tag file by mistake is not overwritten.
  auto notTags = dir.Write("text.tag", "just a text $x\r\n");
  struct Row {
    const char* what;
    std::vector<std::string> args;
  } rows[] = {
      {"no template", {"collect"}},
      {"missing template", {"collect", (dir / "missing.txt").string()}},
      {"bad delimiter", {"collect", tpl.string(), "--delimiter", "ab"}},
      {"delimiter not offered", {"collect", tpl.string(), "--delimiter", "#"}},
      {"option without value", {"collect", tpl.string(), "--tags"}},
      {"unknown option", {"collect", tpl.string(), "--fast"}},
      {"two templates", {"collect", tpl.string(), tpl.string()}},
      {"not a tag file", {"collect", tpl.string(), "--tags", notTags.string()}},
      {"tag file in a missing folder", {"collect", tpl.string(), "--tags", (dir / "no" / "x.tag").string()}},
  };
  // A refused run has to leave stdout empty, so that a caller who redirects it gets no half
  // result; the reason goes to stderr.
  for (const auto& r : rows) {
    CliResult o = RunCli(r.args);
    EXPECT_EQ(o.exitCode, 2) << r.what;
    EXPECT_FALSE(o.err.empty()) << r.what;
    EXPECT_EQ(o.out, "") << r.what;
  }
  // Read after the loop, because the row "not a tag file" is the one that hands this file to
  // --tags.
  EXPECT_EQ(ReadAll(notTags), "just a text $x\r\n");
}
