// SPDX-License-Identifier: MIT
// The command line reads only regular files, and standard input only when it is named as "-".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/RunCli.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Puts a FIFO in the place of each input a command can take and expects exit code 2 with the path
// in the output. Nothing writes to the FIFO, so a command that opened it for plain reading would
// wait for a writer and hang the test instead of failing it. The second test feeds a regular file
// through "-" and expects what the named file gives.
TEST(InputKindCli, EveryCommandRefusesAFifoAndGoesOn) {
  TempDir dir;
  ::mkfifo((dir / "pipe").c_str(), 0600);
  const std::string pipe = (dir / "pipe").string();
  const std::string text = dir.Write("t.txt", "<p>$a words</p>\r\n").string();
  const std::string tags = dir.Write("t.tag", "a|||0|||x&y\r\n").string();
  const std::string dic = (dir / "base.dic").string();
  const std::vector<std::vector<std::string>> rows = {
      {"compare", pipe, text},
      {"compare", text, pipe},
      {"multiply", "--template", pipe, "--tags", tags, "--out", (dir / "out").string()},
      {"multiply", "--template", text, "--tags", pipe, "--out", (dir / "out").string()},
      {"collect", pipe},
      {"collect", text, "--tags", pipe},
      {"synonyms", pipe, "--dict", dic},
      {"synonyms", text, "--dict", pipe},
      {"synonyms", text, "--dict", dic, "--tags", pipe},
      {"dict", "import", pipe, "--dict", dic},
      {"dict", "list", "--dict", pipe},
  };
  for (const auto& args : rows) {
    CliResult out = RunCli(args);
    EXPECT_EQ(out.exitCode, 2) << args[0] << " " << args[1] << ": " << out.output;
    EXPECT_NE(out.output.find(pipe), std::string::npos) << out.output;
  }
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo) << "nothing replaced the FIFO";
}

TEST(InputKindCli, StandardInputIsReadWhenAskedForByName) {
  TempDir dir;
  const std::string a =
      dir.Write("a.txt", "one two three four five six seven eight nine ten eleven twelve\r\n").string();
  // Differs from the first text in the last of twelve words.
  const std::string b =
      dir.Write("b.txt", "one two three four five six seven eight nine ten eleven zwölf\r\n").string();
  const std::string tags = dir.Write("t.tag", "a|||0|||x&y\r\n").string();
  const std::string templ = dir.Write("t.txt", "<p>$a</p>\r\n").string();

  CliResult files = RunCli({"compare", a, b});
  // RunCli's second argument names the file that becomes standard input.
  CliResult piped = RunCli({"compare", "-", b}, a);
  ASSERT_EQ(files.exitCode, 0) << files.output;
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  // The whole output must match, so a text read from "-" is compared exactly like the same text
  // read by name.
  EXPECT_EQ(piped.output, files.output);

  CliResult run =
      RunCli({"multiply", "--template", "-", "--tags", tags, "--out", (dir / "out").string(), "--no-unique"}, templ);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Text 1 takes the second variant, "y".
  EXPECT_EQ(ReadAll(dir / "out/1.txt"), "<p>y</p>\r\n\r\n");

  // Standard input can be read through once, so a second "-" would find nothing left; the command
  // refuses the pair.
  CliResult twice = RunCli({"compare", "-", "-"}, a);
  EXPECT_EQ(twice.exitCode, 2) << twice.output;
  EXPECT_NE(twice.output.find("once"), std::string::npos) << twice.output;
}

}  // namespace
