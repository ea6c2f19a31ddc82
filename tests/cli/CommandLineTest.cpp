// SPDX-License-Identifier: MIT
// What the command line says about its own use: the help of the program and of each command,
// and the message and exit code of every argument it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Runs the program with one argument list after another and compares exit code, standard output
// and standard error in full. Help is held to text files in this folder, so a change to a help
// text needs the matching file changed too. Refusals are held to the exact message, with the
// program's name before it and a hint after it. The two streams are checked apart: help belongs to
// standard output, refusals to standard error.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

TEST(CommandLine, HelpOfTheProgramAndOfEachCommand) {
  // Long and short spellings share an expected file: --help and -h without a command give the main
  // help, while after a command they give that command's own.
  const struct {
    std::vector<std::string> args;
    const char* file;
  } rows[] = {
      {{"--help"}, "cli_help_main.txt"},
      {{"-h"}, "cli_help_main.txt"},
      {{"compare", "--help"}, "cli_help_compare.txt"},
      {{"multiply", "-h"}, "cli_help_multiply.txt"},
      {{"collect", "--help"}, "cli_help_collect.txt"},
      {{"dict", "--help"}, "cli_help_dict.txt"},
      {{"synonyms", "--help"}, "cli_help_synonyms.txt"},
      {{"spintax", "--help"}, "cli_help_spintax.txt"},
      // Help comes when it is reached, whatever the other arguments.
      {{"multiply", "--no-unique", "--help", "--frob"}, "cli_help_multiply.txt"},
      {{"collect", "x.txt", "-h"}, "cli_help_collect.txt"},
  };
  for (const auto& r : rows) {
    // A row passes only if the output equals the file byte for byte, including the last line end,
    // and nothing is written to standard error.
    CliResult res = RunCli(r.args);
    EXPECT_EQ(res.exitCode, 0) << r.file;
    EXPECT_EQ(res.out, ReadAll(kData + r.file)) << r.args[0];
    EXPECT_EQ(res.err, "");
  }
  // Standard output has to be exactly this line, so the number here must change together with the
  // program's version.
  EXPECT_EQ(RunCli({"--version"}).out, "scriptorix-cli 1.09\n");
}

TEST(CommandLine, EveryRefusedArgumentIsNamedWithExitCode2) {
  TempDir dir;
  // Template and tag file are real and usable, so a row that names them can be refused only for
  // the argument it is about.
  const std::string t = dir.Write("t.txt", "$a\r\n").string();
  const std::string tags = dir.Write("t.tag", "a|||0|||1&2\r\n").string();
  // Close cases get different answers. Plain -x is an unknown option, but after -- it counts as a
  // file, so compare reports one file. For collect, --tags at the end needs a value, while --tags
  // with an empty string needs a file name. A limit of 101 lies just past the range, and the long
  // row of nines does not fit in 64 bits and must be refused, not wrapped round.
  const struct {
    std::vector<std::string> args;
    // Only the middle of the expected text; the check below adds the prefix and the hint. Some
    // messages start with the command's name and others do not, so it is written out in each row.
    std::string message;
  } rows[] = {
      {{}, "no command given"},
      {{"frob"}, "unknown command 'frob'"},
      {{"compare"}, "compare: expected two files, text A and text B, got 0"},
      {{"compare", "a"}, "compare: expected two files, text A and text B, got 1"},
      {{"compare", "--lemma", t, t}, "compare: unknown option '--lemma'"},
      {{"compare", "-x"}, "compare: unknown option '-x'"},
      {{"compare", "--", "-x"}, "compare: expected two files, text A and text B, got 1"},
      {{"collect"}, "collect needs a template file"},
      {{"collect", t, t}, "more than one template given"},
      {{"collect", t, "--tags"}, "--tags needs a value"},
      {{"collect", t, "--tags", ""}, "--tags needs a file name"},
      {{"collect", t, "--delimiter"}, "--delimiter needs a value"},
      {{"collect", t, "--delimiter", "ab"}, "--delimiter must be one of $ * + %"},
      {{"collect", t, "--delimiter", "#"}, "--delimiter must be one of $ * + %"},
      {{"collect", t, "--fast"}, "unknown option '--fast'"},
      {{"dict"}, "dict: expected 'import DAT' or 'list'"},
      {{"dict", "frob"}, "dict: unknown subcommand 'frob'"},
      {{"dict", "import"}, "dict import: expected one thesaurus file"},
      {{"dict", "import", "a", "b"}, "dict import: expected one thesaurus file"},
      {{"dict", "list", "x"}, "dict list: takes no file argument (use --dict)"},
      {{"dict", "--dict"}, "dict: --dict needs a file"},
      {{"dict", "--frob"}, "dict: unknown option '--frob'"},
      {{"synonyms"}, "synonyms: expected one template file"},
      {{"synonyms", "a", "b"}, "synonyms: expected one template file"},
      {{"synonyms", t, "--dict"}, "synonyms: --dict needs a value"},
      {{"synonyms", t, "--tags"}, "synonyms: --tags needs a value"},
      {{"synonyms", t, "--delimiter"}, "synonyms: --delimiter needs a value"},
      {{"synonyms", t, "--delimiter", "ab"}, "synonyms: the delimiter must be one of $ * + %"},
      {{"synonyms", t, "--frob"}, "synonyms: unknown option '--frob'"},
      {{"multiply"}, "multiply: --template is missing"},
      {{"multiply", "x"}, "multiply: unknown argument 'x'"},
      {{"multiply", "-"}, "multiply: unknown argument '-'"},
      {{"multiply", "--template"}, "--template needs a file"},
      {{"multiply", "--template", ""}, "--template needs a file"},
      {{"multiply", "--template", t}, "multiply: --tags is missing"},
      {{"multiply", "--tags", tags}, "multiply: --template is missing"},
      {{"multiply", "--template", t, "--tags"}, "--tags needs a file"},
      {{"multiply", "--template", t, "--tags", tags, "--out", ""}, "--out needs a folder"},
      {{"multiply", "--template", t, "--tags", tags, "--program-dir"}, "--program-dir needs a folder"},
      {{"multiply", "--template", t, "--tags", tags, "--delimiter"}, "--delimiter takes one of $ * + %"},
      {{"multiply", "--template", t, "--tags", tags, "--delimiter", "ab"}, "--delimiter takes one of $ * + %"},
      {{"multiply", "--template", t, "--tags", tags, "--unique-limit", "101"},
       "--unique-limit takes a whole number from 0 to 100"},
      {{"multiply", "--template", t, "--tags", tags, "--seed", "-1"}, "--seed takes a non-negative whole number"},
      {{"multiply", "--template", t, "--tags", tags, "--seed", "99999999999999999999999"},
       "--seed takes a non-negative whole number"},
      {{"multiply", "--template", t, "--tags", tags, "--frob"}, "multiply: unknown argument '--frob'"},
  };
  for (const auto& r : rows) {
    CliResult res = RunCli(r.args);
    EXPECT_EQ(res.exitCode, 2) << r.message;
    // Nothing may reach standard output on a refusal, or a caller that reads the result from there
    // would take the message for data.
    EXPECT_EQ(res.out, "") << r.message;
    // The whole stream is compared, so a second message or a missing hint fails as well. An
    // unknown command frob gives the prefix, then unknown command 'frob', then the hint on a line
    // of its own.
    EXPECT_EQ(res.err, "scriptorix-cli: " + r.message + "\nTry 'scriptorix-cli --help'.\n");
  }
}

}  // namespace
