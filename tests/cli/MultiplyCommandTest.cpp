// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {
// Runs the multiply command on small templates and tag files and checks the numbered files it
// writes, its summary, its messages and its exit code. Texts are numbered from 0 and go to
// "articles" under --program-dir or to the folder given by --out. A tag line reads name, mode,
// variants: mode 0 takes its variants in order and so sets how many texts there are, while mode 1
// draws one. Many tests pass --no-unique so that the check for similar texts drops nothing; those
// about that check leave it on.
const std::string kData = std::string(SCX_TEST_DATA) + "/";
}

// Tag a has two variants in order, giving two texts. Tag b is drawn, but from a single value, so
// the expected files do not depend on the seed.
TEST(MultiplyCommand, WritesIntoArticlesOfTheProgramDir) {
  TempDir dir;
  dir.Write("t.txt", "x $a\ny $b");
  dir.Write("t.tag", "a|||0|||1&2\r\nb|||1|||q\r\n");
  CliResult r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(),
                        "--program-dir", dir.Dir(), "--no-unique", "--seed", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The template's LF comes out as CRLF, and each text is closed by an empty line.
  EXPECT_EQ(ReadAll(dir / "articles/0.txt"), "x 1\r\ny q\r\n\r\n");
  EXPECT_EQ(ReadAll(dir / "articles/1.txt"), "x 2\r\ny q\r\n\r\n");
  EXPECT_NE(r.output.find("2 texts generated, 2 written"), std::string::npos) << r.output;
}

TEST(MultiplyCommand, OutClearAndModesAsAsked) {
  TempDir dir;
  dir.Write("t.txt", "$a");
  dir.Write("t.tag", "a|||0|||1&2\r\n");
  // Not a name a run gives its files, so --clear has to leave it. The numbered page beside it
  // goes, although this run writes no HTML.
  dir.Write("out/old.txt", "old");
  dir.Write("out/7.html", "an earlier run's page");
  CliResult r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(), "--out",
                        (dir / "out").string(), "--clear", "--one-file", "--one-line", "--no-unique"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Clearing takes what runs write, nothing else.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/7.html"));
  EXPECT_EQ(ReadAll(dir / "out/old.txt"), "old");
  // With --one-line each text fills one line. A text "1" written to its own file ends in two line
  // ends, and here two spaces stand in their place.
  EXPECT_EQ(ReadAll(dir / "out/articles.txt"), "1  \r\n2  \r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
}

TEST(MultiplyCommand, OtherDelimiter) {
  TempDir dir;
  dir.Write("t.txt", "*a $a");
  dir.Write("t.tag", "a|||0|||v\r\n");
  CliResult r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(), "--out",
                        (dir / "o").string(), "--delimiter", "*", "--no-unique"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // With "*" as the delimiter "$a" is plain text and is copied as it stands.
  EXPECT_EQ(ReadAll(dir / "o/0.txt"), "v $a\r\n\r\n");
}

// Each row is one failing call: exit code 2 and a message that names the option, file or line at
// fault.
TEST(MultiplyCommand, ErrorsExitWithTwoAndKeepWhatWasWritten) {
  TempDir dir;
  dir.Write("t.txt", "$a");
  dir.Write("t.tag", "a|||0|||1&2&3\r\n");
  dir.Write("bad.tag", "b|||1|||x\r\na|||zero|||1\r\n");
  // A folder with the name of the second text's file makes writing that text fail after text 0 is
  // already on disk.
  std::filesystem::create_directories(dir / "out/1.txt");
  const std::string t = (dir / "t.txt").string(), tags = (dir / "t.tag").string(), out = (dir / "out").string();
  struct Row {
    std::vector<std::string> args;
    std::string mentions;
  };
  // The rows share one output folder and none clears it, so the checks after the loop see what all
  // the runs left.
  const Row rows[] = {
      {{"multiply", "--tags", tags}, "--template"},
      {{"multiply", "--template", t}, "--tags"},
      {{"multiply", "--template", t, "--tags", tags, "--program-dir", ""}, "--program-dir"},
      {{"multiply", "--template", t, "--tags", tags, "--out", ""}, "--out"},
      {{"multiply", "--template", t, "--tags", tags, "--frobnicate"}, "--frobnicate"},
      {{"multiply", "--template", t, "--tags", tags, "--delimiter", "x"}, "--delimiter"},
      {{"multiply", "--template", t, "--tags", tags, "--unique-limit", "5x"}, "--unique-limit"},
      // Below 0 nothing would be written, above 100 nothing checked.
      {{"multiply", "--template", t, "--tags", tags, "--unique-limit", "-5", "--out", out}, "0 to 100"},
      {{"multiply", "--template", t, "--tags", tags, "--unique-limit", "101", "--out", out}, "0 to 100"},
      {{"multiply", "--template", t, "--tags", tags, "--seed", "-1"}, "--seed"},
      {{"multiply", "--template", (dir / "missing.txt").string(), "--tags", tags}, "missing.txt"},
      {{"multiply", "--template", t, "--tags", (dir / "bad.tag").string(), "--no-unique", "--out", out},
       "bad.tag», строка 2: «zero» не является целым числом"},
      {{"multiply", "--template", t, "--tags", tags, "--no-unique", "--out", out}, "1.txt"},
      {{"multiply", "--template", t, "--tags", kData + "tags_first_line_bad.tag", "--no-unique", "--out", out},
       "tags_first_line_bad.tag"},
  };
  for (const Row& r : rows) {
    CliResult o = RunCli(r.args);
    EXPECT_EQ(o.exitCode, 2) << r.mentions << ": " << o.output;
    EXPECT_NE(o.output.find(r.mentions), std::string::npos) << o.output;
  }
  // Text 0 was finished before the failure on 1.txt and stays in place.
  EXPECT_EQ(ReadAll(dir / "out/0.txt"), "1\r\n\r\n");
  // The tag has three variants, but the run ends at the failed text and does not go on to the
  // third.
  EXPECT_FALSE(std::filesystem::exists(dir / "out/2.txt"));
}

TEST(MultiplyCommand, SameSeedSameTexts) {
  TempDir a, b;
  // Each run has its own program directory, so the second cannot overwrite the first one's
  // articles before they are compared.
  for (TempDir* d : {&a, &b}) {
    std::vector<std::string> args = {"multiply",
                                     "--template",
                                     kData + "gen_cli_template.html",
                                     "--tags",
                                     kData + "gen_cli_tags.tag",
                                     "--program-dir",
                                     d->Dir(),
                                     "--no-unique",
                                     "--seed",
                                     "991"};
    std::filesystem::copy_file(kData + "gen_cli_variants.txt", *d / "gen_cli_variants.txt");
    ASSERT_EQ(RunCli(args).exitCode, 0);
  }
  for (int n = 0; n < 6; ++n) {
    std::string name = "articles/" + std::to_string(n) + ".txt";
    EXPECT_EQ(ReadAll(a / name), ReadAll(b / name)) << name;
  }
}

// Markup too complex to compare ends the run with exit code 2 and the number of the text, and the
// texts before it stay. The same input passes when the check is turned off.
TEST(MultiplyCommand, TextTooComplexToCheckIsNamedAndEndsTheRun) {
  TempDir dir;
  const std::string overgrown = ReadAll(kData + "html_formatting_reopened_per_paragraph.html");
  dir.Write("t.html", "<p>$a</p>");
  // With the heavy markup in the template itself, text 0 already fails and nothing is written.
  dir.Write("overgrown.html", overgrown + "$a");
  // Three short variants come first, so the heavy markup is first met in text 3, after texts 0, 1
  // and 2 were written.
  dir.Write("v.txt", W("один\r\nдва\r\nтри\r\n") + overgrown + W("\r\nпять\r\n"));
  dir.Write("t.tag", "a|||0|||" + (dir / "v.txt").string() + "\r\n");
  struct Row {
    const char* templ;
    const char* message;
    int written;  // texts before the one that fails
  };
  for (const Row& r : {Row{"overgrown.html", "Текст 0: разметка слишком сложна", 0},
                       Row{"t.html", "Текст 3: разметка слишком сложна", 3}}) {
    SCOPED_TRACE(r.templ);
    // Each template gets its own output folder, so files from one row are not counted in the
    // other.
    const std::string out = (dir / r.templ).string() + ".out";
    const std::vector<std::string> args = {
        "multiply", "--template", (dir / r.templ).string(), "--tags", (dir / "t.tag").string(), "--out", out};
    CliResult o = RunCli(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.output.find(r.message), std::string::npos) << o.output;
    // Looks at five numbers, so it also catches a run that skips the failing text and goes on: for
    // t.html 0 to 2 must exist, 3 and 4 must not.
    for (int n = 0; n < 5; ++n)
      EXPECT_EQ(std::filesystem::exists(out + "/" + std::to_string(n) + ".txt"), n < r.written) << n;

    std::vector<std::string> unchecked = args;
    // The last argument is still the --out value here, so the suffix has to be added before
    // --no-unique is appended.
    unchecked.back() += "-unchecked";
    unchecked.push_back("--no-unique");
    EXPECT_EQ(RunCli(unchecked).exitCode, 0);
  }
}

// Texts 1 and 2 are the same article, each unlike the first: only the check against every
// written text drops text 2. The report lists every text with its figures.
TEST(MultiplyCommand, AgainstAllDropsATextLikeAnEarlierOneAndTheReportSaysSo) {
  // The two texts have no word in common, which gives 0% between them, and y against its own copy
  // gives 100%, on either side of the limit of 50.
  const std::string x = "a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12", y = "b1 b2 b3 b4 b5 b6 b7 b8 b9 b10 b11 b12";
  struct Row {
    bool againstAll;
    bool html;
    std::string report;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Text 0 has empty figures because nothing comes before it. A dropped text keeps its line and
  // its figures but has no file name. The column for the largest match is there only with
  // --against-all.
  const Row rows[] = {
      {true, false,
       bom + "Номер текста;Файл;Совпадение с первым текстом, %;Наибольшее совпадение с принятым текстом, %;"
             "Результат\r\n0;0.txt;;;принят\r\n1;1.txt;0;0;принят\r\n2;;0;100;отброшен\r\n"},
      {true, true,
       bom + "Номер текста;Файл;Совпадение с первым текстом, %;Наибольшее совпадение с принятым текстом, %;"
             "Результат\r\n0;0.html;;;принят\r\n1;1.html;0;0;принят\r\n2;;0;100;отброшен\r\n"},
      {false, false,
       bom + "Номер текста;Файл;Совпадение с первым текстом, %;Результат\r\n"
             "0;0.txt;;принят\r\n1;1.txt;0;принят\r\n2;2.txt;0;принят\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.againstAll);
    TempDir dir;
    dir.Write("t.txt", "$a");
    // The texts are x, y, y. Compared with the first alone, text 2 scores 0% and is kept; compared
    // with text 1 it scores 100% and is dropped.
    dir.Write("t.tag", "a|||0|||" + x + "&" + y + "&" + y + "\r\n");
    std::vector<std::string> args = {"multiply",
                                     "--template",
                                     (dir / "t.txt").string(),
                                     "--tags",
                                     (dir / "t.tag").string(),
                                     "--program-dir",
                                     dir.Dir(),
                                     "--unique-limit",
                                     "50",
                                     "--report",
                                     (dir / "report.csv").string()};
    if (row.againstAll) args.push_back("--against-all");
    if (row.html) args.push_back("--html");
    CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadAll(dir / "report.csv"), row.report);
    const char* ext = row.html ? ".html" : ".txt";
    // The third file exists exactly when the check looks at the first text alone.
    EXPECT_EQ(std::filesystem::exists(dir / ("articles/2" + std::string(ext))), !row.againstAll);
    EXPECT_NE(r.output.find(row.againstAll ? "3 texts generated, 2 written" : "3 texts generated, 3 written"),
              std::string::npos)
        << r.output;
    // The summary's figures cover accepted texts: the dropped text's 100% is in the report, yet
    // the maximum here stays 0%.
    EXPECT_NE(r.output.find(row.againstAll ? "with those before it: min 0%, max 0%" : "first text: min 0%, max 0%"),
              std::string::npos)
        << r.output;
  }
}

// Every text the same as the first: against every accepted text none is accepted after it, and
// the summary says so instead of figures of 0% that read as texts sharing nothing.
TEST(MultiplyCommand, AgainstAllWithNoTextAcceptedAfterTheFirstGivesNoFigures) {
  TempDir dir;
  // The tag file has no "missing", and the template does not use "other", so nothing in the text
  // varies.
  dir.Write("t.txt", "one two three four five six seven eight nine ten eleven $missing\r\n");
  // An unused tag still counts: its four variants give four texts, all alike, and three of them
  // are dropped.
  dir.Write("t.tag", "other|||0|||1&2&3&4\r\n");
  CliResult r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(),
                        "--program-dir", dir.Dir(), "--unique-limit", "50", "--against-all"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("4 texts generated, 1 written"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no text after the first was accepted, limit 50%"), std::string::npos) << r.output;
  // The figures must be absent, not merely joined by the sentence above.
  EXPECT_EQ(r.output.find("min 0%"), std::string::npos) << r.output;
}

TEST(MultiplyCommand, ReportNeedsAFileAndTheHelpNamesTheNewOptions) {
  // The option stands last with no value after it. The message has to be about --report, not about
  // the template or the tags named "t".
  CliResult missing = RunCli({"multiply", "--template", "t", "--tags", "t", "--report"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find("--report needs a file"), std::string::npos) << missing.output;
  CliResult help = RunCli({"multiply", "--help"});
  EXPECT_NE(help.output.find("--against-all"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("--report FILE"), std::string::npos) << help.output;
}

TEST(MultiplyCommand, CountPrintsThePossibleTextsAndWritesNothing) {
  TempDir dir;
  dir.Write("t.txt", "$s $r $r $x");
  // The third line has a mode that is no number. The template does not use that tag, yet the line
  // still stops the count.
  dir.Write("t.tag", "s|||0|||1&2&3\r\nr|||1|||a&b\r\nbad|||x|||y\r\n");
  dir.Write("ok.tag", "s|||0|||1&2&3\r\nr|||1|||a&b\r\n");
  CliResult r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "ok.tag").string(),
                        "--program-dir", dir.Dir(), "--count"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Three variants of s times two for each of the two $r, which are drawn separately: 3 * 2 * 2 =
  // 12. $x has no tag and adds nothing.
  EXPECT_EQ(r.out, "12\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
  // A tag line the run would stop at stops the count the same way, naming the line.
  r = RunCli({"multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(), "--program-dir",
              dir.Dir(), "--count"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(", строка 3:"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "articles"));
}

// --texts N on a template of a known count (--count): the set written has N different texts,
// without repeats and, where the draws allow it, with them; N past the count writes the count.
TEST(MultiplyCommand, TextsWritesAsManyDifferentTextsAsAsked) {
  TempDir dir;
  dir.Write("t.txt", "$s $r $r $x");
  dir.Write("t.tag", "s|||0|||1&2&3\r\nr|||1|||a&b\r\n");
  const std::vector<std::string> base = {
      "multiply", "--template", (dir / "t.txt").string(), "--tags", (dir / "t.tag").string(), "--program-dir",
      dir.Dir(),  "--no-unique"};
  // Copies the base arguments on every call, so the flags of one row do not carry over to the
  // next.
  auto args = [&](std::vector<std::string> more) {
    std::vector<std::string> a = base;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  CliResult count = RunCli(args({"--count"}));
  // The rows below rest on this figure, so the test stops here if it is wrong.
  ASSERT_EQ(count.out, "12\n");
  struct Row {
    std::vector<std::string> flags;
    size_t files;
    size_t distinct;  // 0: not checked
  };
  // Up to 12 the number asked for is written, and 40 is cut to the 12 that exist. With --repeats
  // three texts still differ, as s gives 1, 2, 3; ten go through s more than three times, so equal
  // draws may occur and only the files are counted.
  const Row rows[] = {{{"--texts", "10"}, 10, 10},
                      {{"--texts", "12"}, 12, 12},
                      {{"--texts", "40"}, 12, 12},
                      {{"--texts", "3", "--repeats"}, 3, 3},  // the sequential tag alone makes them differ
                      {{"--texts", "10", "--repeats", "--seed", "3"}, 10, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags[1] + (r.flags.size() > 2 ? " with repeats" : ""));
    // The loop below counts everything in the folder, so files from a larger row would spoil a
    // smaller one, such as 3 after 12.
    std::filesystem::remove_all(dir / "articles");
    std::vector<std::string> flags = r.flags;
    flags.insert(flags.end(), {"--clear"});
    CliResult res = RunCli(args(flags));
    ASSERT_EQ(res.exitCode, 0) << res.output;
    // Holds whole contents, so equal texts fall together and its size is the number of different
    // ones.
    std::set<std::string> texts;
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "articles")) {
      texts.insert(ReadAll(e.path()));
      ++files;
    }
    EXPECT_EQ(files, r.files);
    if (r.distinct) {
      EXPECT_EQ(texts.size(), r.distinct);
    }
  }
  // Zero and the empty string are refused like a negative number or a word; none of them is taken
  // to mean "no limit".
  for (const char* bad : {"0", "-1", "x", ""}) {
    CliResult res = RunCli(args({"--texts", bad}));
    EXPECT_EQ(res.exitCode, 2) << bad;
    EXPECT_NE(res.err.find("--texts takes a whole number from 1"), std::string::npos) << res.err;
  }
}
