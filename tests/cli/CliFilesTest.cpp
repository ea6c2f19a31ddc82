// SPDX-License-Identifier: MIT
// The command line never loses a user's file: what is no tag file or no dictionary is refused
// rather than rewritten, a link stays a link, a run never writes over its own inputs or into a
// folder another run holds, and what a file loses or will cut is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/text/FileIo.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Runs the program on files in a temporary folder and compares their bytes before and after, so a
// refusal counts only if the file is left as it was. Fixtures are read from this folder and
// written out as copies, which keeps the originals out of reach of the commands. The first tests
// cover collect, synonyms and dict on tag files and dictionaries. The later ones share the
// CliMultiplyFiles fixture and cover the output folder, the report and the warnings of multiply.
const fs::path kData = SCX_TEST_DATA;

TEST(CliFiles, AFileThatIsNoTagFileOrWouldLoseTextIsNeverRewritten) {
  TempDir dir;
  const std::string templ = dir.Write("t.txt", "<p>$new words</p>\r\n").string();
  const std::string dic = (dir / "base.dic").string();
  for (const char* fixture : {"tags_video_first_byte_nul.mp4", "tags_utf16be_text.tag", "tags_stops_at_nul.tag"}) {
    // Both commands can write a tag file. Each argument list ends with --tags, so the file name
    // pushed on later becomes its value; a new option must go before it.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"collect", templ, "--tags"}, {"synonyms", templ, "--dict", dic, "--tags"}}) {
      SCOPED_TRACE(std::string(fixture) + " " + command[0]);
      const std::string bytes = ReadAll(kData / fixture);
      const fs::path file = dir.Write(fixture, bytes);
      std::vector<std::string> args = command;
      args.push_back(file.string());
      CliResult out = RunCli(args);
      EXPECT_EQ(out.exitCode, 2) << out.output;
      EXPECT_NE(out.output.find(file.string()), std::string::npos) << out.output;
      EXPECT_EQ(ReadAll(file), bytes);
    }
  }
}

TEST(CliFiles, ATagFileReachedThroughALinkStaysALink) {
  TempDir dir;
  const std::string templ = dir.Write("t.txt", "<p>$h1 $new</p>\r\n").string();
  const fs::path real = dir.Write("project/tags.tag", "h1|||0|||a&b\r\n");
  fs::create_symlink(real, dir / "tags.tag");
  CliResult out = RunCli({"collect", templ, "--tags", (dir / "tags.tag").string()});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_TRUE(fs::is_symlink(dir / "tags.tag"));
  // Checked through the real path: the line for $new has to arrive in the target, with h1 and its
  // variants kept. Replacing the link by a regular file would fail the check above and leave this
  // file without the new line.
  EXPECT_EQ(ReadAll(real), "h1|||0|||a&b\r\nnew|||0|||new\r\n");
}

TEST(CliFiles, DictImportNeverReplacesAFileThatIsNoDictionary) {
  TempDir dir;
  const std::string thesaurus = (kData / "thes_small.dat").string();
  for (const char* fixture : {"dict_russian_text_not_a_dictionary.txt", "dict_word_count_zero_with_records.dic",
                              "dict_cut_in_third_record.dic"}) {
    SCOPED_TRACE(fixture);
    const std::string bytes = ReadAll(kData / fixture);
    const fs::path file = dir.Write(fixture, bytes);
    CliResult out = RunCli({"dict", "import", thesaurus, "--dict", file.string()});
    EXPECT_EQ(out.exitCode, 2) << out.output;
    EXPECT_NE(out.output.find(file.string()), std::string::npos) << out.output;
    EXPECT_EQ(ReadAll(file), bytes);
  }
}

TEST(CliFiles, DictImportAddsNothingOnceTheIdsRunOut) {
  TempDir dir;
  const std::string bytes = ReadAll(kData / "dict_next_id_at_last.dic");
  const fs::path dic = dir.Write("base.dic", bytes);
  CliResult out = RunCli({"dict", "import", (kData / "thes_small.dat").string(), "--dict", dic.string()});
  EXPECT_EQ(out.exitCode, 2) << out.output;
  // This is the largest signed 32-bit number; the message has to name the limit that was reached.
  EXPECT_NE(out.err.find("2147483647"), std::string::npos) << out.err;
  EXPECT_EQ(ReadAll(dic), bytes);
}

TEST(CliFiles, DictImportRemovesWhatAKilledSaveLeft) {
  TempDir dir;
  // The leftover's name is built from the dictionary's own: a dot, base.dic, a number and .tmp.
  // The import below must target base.dic in the same folder for the two to match.
  dir.Write(".base.dic.424242.tmp", std::string(1 << 20, 'x'));
  CliResult out =
      RunCli({"dict", "import", (kData / "thes_small.dat").string(), "--dict", (dir / "base.dic").string()});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_FALSE(fs::exists(dir / ".base.dic.424242.tmp"));
  EXPECT_TRUE(fs::exists(dir / "base.dic"));
}

TEST(CliFiles, ImportedIdsStayUniqueWhenNextIdIsBehind) {
  TempDir dir;
  const fs::path dic = dir.Write("base.dic", ReadAll(kData / "dict_next_id_below_ids.dic"));
  ASSERT_EQ(RunCli({"dict", "import", (kData / "thes_small.dat").string(), "--dict", dic.string()}).exitCode, 0);
  CliResult list = RunCli({"dict", "list", "--dict", dic.string()});
  ASSERT_EQ(list.exitCode, 0) << list.output;
  std::set<std::string> ids;
  size_t lines = 0;
  // Walks the listing line by line, with CR LF as the end of a line and the id before the first
  // tab. If the last line has no CR LF, end is npos: substr then takes the rest of the text, and
  // at is set to the size, which ends the loop.
  for (size_t at = 0; at < list.output.size();) {
    const size_t end = list.output.find("\r\n", at);
    const std::string line = list.output.substr(at, end - at);
    EXPECT_TRUE(ids.insert(line.substr(0, line.find('\t'))).second) << "a second entry with id: " << line;
    ++lines;
    at = end == std::string::npos ? list.output.size() : end + 2;
  }
  // An empty listing would pass the uniqueness check, so a minimum number of lines is asked for as
  // well.
  EXPECT_GT(lines, 3u);
}

class CliMultiplyFiles : public ::testing::Test {
 protected:
  // The extra options go last, after the fixed ones. Since --no-unique is among the fixed ones, a
  // test of the uniqueness limit has to call RunCli itself.
  CliResult Multiply(const std::string& templ, const std::string& tags, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"multiply", "--template",           templ,        "--tags", tags,
                                     "--out",    (dir / "out").string(), "--no-unique"};
    args.insert(args.end(), more.begin(), more.end());
    return RunCli(args);
  }
  // GoogleTest builds a new fixture object for each test, so no test sees the output of another.
  TempDir dir;
};

TEST_F(CliMultiplyFiles, NeverWritesOverItsOwnInputs) {
  struct Row {
    const char* what;
    const char* templName;
    const char* tagsName;
    std::vector<std::string> options;
  } rows[] = {
      {"template named as text 1", "out/1.txt", "t.tag", {}},
      {"tag file named as the combined file", "t.txt", "out/articles.txt", {"--one-file"}},
      {"template that clearing would delete", "out/9.html", "t.tag", {"--clear"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Has to come before the writes below, since each row places one of its inputs inside this
    // folder.
    fs::remove_all(dir / "out");
    const fs::path templ = dir.Write(r.templName, "<p>$a</p>\r\n");
    const fs::path tags = dir.Write(r.tagsName, "a|||0|||x&y&z\r\n");
    // Picks the input that lies in the output folder: the template if its name starts with out/,
    // otherwise the tag file, as in the second row.
    const fs::path input = std::string(r.templName).starts_with("out/") ? templ : tags;
    const std::string before = ReadAll(input);
    CliResult out = Multiply(templ.string(), tags.string(), r.options);
    EXPECT_EQ(out.exitCode, 2) << out.output;
    EXPECT_NE(out.output.find(input.string()), std::string::npos) << out.output;
    EXPECT_EQ(ReadAll(input), before);
    // Only the endangered input may be in the folder; a second entry would mean that the run had
    // begun to write.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
  }
}

// The report is written after the run; whatever would keep it from being saved, or make it
// replace one of the run's files, stops the run before it starts.
TEST_F(CliMultiplyFiles, TheReportNeverReplacesARunsFilesAndItsFolderIsCheckedFirst) {
  const fs::path templ = dir.Write("t.txt", "<p>$a $b</p>\r\n");
  const fs::path variants = dir.Write("v.txt", "x\r\ny\r\n");
  // Tag a takes its variants from a file named by its path, which makes v.txt an input of the run
  // although no option names it.
  const fs::path tags = dir.Write("t.tag", "a|||0|||" + variants.string() + "\r\nb|||0|||1&2&3\r\n");
  fs::create_symlink(templ, dir / "link.csv");
  struct Row {
    const char* what;
    std::string report;
    // Text the message must contain. For the link it is the path of the template it points to, not
    // that of the link.
    std::string mentioned;
  } rows[] = {
      {"the template", templ.string(), templ.string()},
      {"the tag file", tags.string(), tags.string()},
      {"a variants file", variants.string(), variants.string()},
      {"a link to the template", (dir / "link.csv").string(), templ.string()},
      {"a text of the run", (dir / "out/1.txt").string(), "1.txt"},
      {"a folder that is not there", (dir / "nowhere/report.csv").string(), (dir / "nowhere").string()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(dir / "out");
    const std::string before = ReadAll(templ) + ReadAll(tags) + ReadAll(variants);
    CliResult out = Multiply(templ.string(), tags.string(), {"--report", r.report});
    EXPECT_EQ(out.exitCode, 2) << out.output;
    EXPECT_NE(out.err.find(r.mentioned), std::string::npos) << out.err;
    EXPECT_EQ(ReadAll(templ) + ReadAll(tags) + ReadAll(variants), before);
    EXPECT_FALSE(fs::exists(dir / "out")) << "the run began";
  }
  // Beside the texts, under a name of its own, in a folder the run makes.
  fs::remove_all(dir / "out");
  CliResult out = Multiply(templ.string(), tags.string(), {"--report", (dir / "out/report.csv").string()});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_NE(ReadAll(dir / "out/report.csv").find("1;1.txt"), std::string::npos);
  // Texts are numbered from 0, so 1.txt is the second one and takes the second variant of each
  // list: y from v.txt and 2 from 1&2&3.
  EXPECT_EQ(ReadAll(dir / "out/1.txt"), "<p>y 2</p>\r\n\r\n");
}

TEST_F(CliMultiplyFiles, ABusyFolderIsToldAndLeftAlone) {
  const fs::path templ = dir.Write("t.txt", "<p>$a</p>\r\n");
  const fs::path tags = dir.Write("t.tag", "a|||0|||x&y\r\n");
  dir.Write("out/0.txt", "the old article");
  // An flock lock belongs to the open file description, so another process that opens the folder
  // and asks for the lock is refused while this one is held. O_CLOEXEC keeps the descriptor from
  // being inherited by a program started with exec.
  const int held = ::open((dir / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CliResult out = Multiply(templ.string(), tags.string(), {"--clear"});
  ::close(held);
  EXPECT_EQ(out.exitCode, 2) << out.output;
  EXPECT_NE(out.output.find("занят"), std::string::npos) << out.output;
  // With --clear the old text would be deleted first, so its survival shows that the lock is
  // respected before clearing.
  EXPECT_EQ(ReadAll(dir / "out/0.txt"), "the old article");
  EXPECT_FALSE(fs::exists(dir / "out/1.txt"));
}

TEST_F(CliMultiplyFiles, TellsWhatTheTagFileLosesOrCuts) {
  const fs::path templ = dir.Write("t.txt", "<p>$h1 $long</p>\r\n");
  struct Row {
    const char* fixture;
    // Part of a warning, not of a refusal: the run still ends with 0. The file with the NUL byte
    // is refused by collect and synonyms, which would write it back, while multiply only reads it.
    const char* told;
  } rows[] = {
      {"tags_long_variants.tag", "(строка 2) и ещё 1 меток длиннее 255 знаков"},
      {"tags_stops_at_nul.tag", "в строке 2 стоит нулевой байт"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fixture);
    CliResult out = Multiply(templ.string(), (kData / r.fixture).string());
    EXPECT_EQ(out.exitCode, 0) << out.output;
    EXPECT_NE(out.output.find(r.told), std::string::npos) << out.output;
  }
}

TEST_F(CliMultiplyFiles, UniqueLimitsAtTheEndsOfTheRangeAreTaken) {
  const fs::path templ = dir.Write("t.txt", "<p>$a</p>\r\n");
  const fs::path tags = dir.Write("t.tag", "a|||0|||x&y\r\n");
  // Both ends belong to the range. The uniqueness check stays switched on here, so the limit is
  // used in a real run and not merely parsed.
  for (const char* limit : {"0", "100"}) {
    CliResult out = RunCli({"multiply", "--template", templ.string(), "--tags", tags.string(), "--out",
                            (dir / "out").string(), "--unique-limit", limit});
    EXPECT_EQ(out.exitCode, 0) << limit << ": " << out.output;
  }
}

}  // namespace
