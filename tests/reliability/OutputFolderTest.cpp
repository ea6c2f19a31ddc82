// SPDX-License-Identifier: MIT
// The output folder may hold the user's own files: a run clears only what runs write, and
// only once every input is read and checked; it never writes over its own inputs; it keeps
// the folder to itself; and whatever stops it, each file is the old one or the new one whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/generator/Generate.h"
#include "core/text/Errors.h"
#include "support/FaultInjection.h"
#include "support/TempDir.h"

namespace {

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    files[e.path().filename().string()] = e.is_regular_file() ? ReadAll(e.path()) : "(not a file)";
  return files;
}

class OutputFolderTest : public ::testing::Test {
 protected:
  OutputFolderTest() {
    cfg.delimiter = '$';
    cfg.clearFolder = true;
  }

  fs::path Out() const { return dir / "articles"; }

  GenerationResult Run(std::string_view templ, std::vector<fs::path> inputs = {}) {
    RunRequest request{.templ = std::string(templ),
                       .tags = tags,
                       .options = cfg,
                       .programDir = dir.Dir(),
                       .outputDir = Out(),
                       .inputs = std::move(inputs),
                       .rng = Random(1)};
    return RunTexts(request);
  }

  // Runs and expects the error; returns its message.
  std::string Refused(std::string_view templ, std::vector<fs::path> inputs = {}) {
    try {
      Run(templ, std::move(inputs));
    } catch (const AppError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the run was not refused";
    return {};
  }

  TempDir dir;
  TagStore tags;
  GenerateOptions cfg;
};

TEST_F(OutputFolderTest, NothingIsClearedBeforeEveryInputIsReadAndChecked) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Row {
    const char* what;
    std::vector<std::string> tagLines;
    const char* mentioned;
  } rows[] = {
      {"a bad order field", {"a|||0|||x&y", "b|||zz|||1"}, "zz"},
      {"a variants name leading out of the program folder", {"a|||0|||\\..\\outside.txt"}, "outside.txt"},
      {"a variants file that is a FIFO", {"a|||0|||\\pipe"}, "pipe"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dir.Write("articles/0.txt", "the old article");
    dir.Write("articles/articles.txt", "the old combined file");
    tags.SetLines(r.tagLines);
    const std::string message = Refused("<p>$a</p>\r\n");
    EXPECT_NE(message.find(r.mentioned), std::string::npos) << message;
    EXPECT_EQ(FilesIn(Out()), (std::map<std::string, std::string>{{"0.txt", "the old article"},
                                                                  {"articles.txt", "the old combined file"}}));
  }
}

// Clearing waits for the run's first text: a run that fails before it, here in the HTML step
// of its uniqueness check on text 0, leaves the folder as it was.
TEST_F(OutputFolderTest, ARunThatFailsBeforeItsFirstTextClearsNothing) {
  const std::string overgrown = ReadAll(fs::path(SCX_TEST_DATA) / "html_formatting_reopened_per_paragraph.html");
  tags.AddTag("a", "x&y", 0);
  cfg.uniqueCheck = true;
  cfg.uniqueLimit = 50;
  for (int mode = 0; mode < 3; ++mode) {
    cfg.format = mode == 1 ? OutputFormat::Combined : mode == 2 ? OutputFormat::Html : OutputFormat::Texts;
    SCOPED_TRACE(mode == 0 ? "text files" : mode == 1 ? "combined file" : "pages");
    fs::remove_all(Out());
    const std::map<std::string, std::string> before = {
        {"0.txt", "the old article"}, {"3.html", "an old page"}, {"articles.txt", "the old combined file"}};
    for (const auto& [name, content] : before) dir.Write("articles/" + name, content);
    RunRequest request{.templ = overgrown + "$a",
                       .tags = tags,
                       .options = cfg,
                       .programDir = dir.Dir(),
                       .outputDir = Out(),
                       .rng = Random(1)};
    EXPECT_THROW(RunTexts(request), AppError);
    EXPECT_EQ(FilesIn(Out()), before);
    // The same run with a template it can read clears and writes.
    request.templ = "<p>$a</p>\r\n";
    EXPECT_EQ(RunTexts(request).generated, 2);
    EXPECT_EQ(FilesIn(Out()).count("3.html"), 0u);
  }
}

// The combined file grows across runs in place: its mode stays, a link the user made to it
// leads the texts where it points, and a link another user planted is refused.
TEST_F(OutputFolderTest, TheCombinedFileIsAppendedInPlace) {
  cfg.clearFolder = false;
  cfg.format = OutputFormat::Combined;
  tags.AddTag("a", "x&y", 0);
  const std::string old = "an earlier run\r\n", texts = "<p>x</p>\r\n\r\n<p>y</p>\r\n\r\n";
  enum Kind { OwnerOnly, OwnLink, ForeignLink };
  for (Kind kind : {OwnerOnly, OwnLink, ForeignLink}) {
    SCOPED_TRACE(kind == OwnerOnly ? "a file only its owner reads"
                 : kind == OwnLink ? "the user's link"
                                   : "another user's link");
    fs::remove_all(dir / "articles");
    fs::remove_all(dir / "elsewhere");
    const fs::path file = dir.Write(kind == OwnerOnly ? "articles/articles.txt" : "elsewhere/all.txt", old);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const fs::path combined = Out() / "articles.txt";
    if (kind != OwnerOnly) {
      fs::create_directories(Out());
      fs::create_symlink(file, combined);
    }
    if (kind == ForeignLink) {
      // Owned by nobody: only root may give a link away.
      if (::lchown(combined.c_str(), 65534, 65534) != 0) {
        std::cout << "skipped: a link of another user needs root\n";
        continue;
      }
      const std::string message = Refused("<p>$a</p>\r\n");
      EXPECT_NE(message.find("articles.txt"), std::string::npos) << message;
      EXPECT_NE(message.find("другого пользователя"), std::string::npos) << message;
      EXPECT_EQ(ReadAll(file), old);
    } else {
      Run("<p>$a</p>\r\n");
      EXPECT_EQ(ReadAll(file), old + texts);
    }
    EXPECT_EQ(fs::is_symlink(combined), kind != OwnerOnly);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(OutputFolderTest, AVariantsFileInTheFolderIsReadAndKept) {
  dir.Write("articles/list.txt", "one\r\ntwo\r\n");
  dir.Write("articles/1.txt", "an old article");
  tags.AddTag("a", "\\articles\\list.txt", 0);
  EXPECT_EQ(Run("$a\r\n").generated, 2);
  EXPECT_EQ(FilesIn(Out()), (std::map<std::string, std::string>{
                                {"list.txt", "one\r\ntwo\r\n"}, {"0.txt", "one\r\n\r\n"}, {"1.txt", "two\r\n\r\n"}}));
}

TEST_F(OutputFolderTest, ARunNeverWritesOverOrDeletesItsOwnInputs) {
  enum Role { Template, Tags, Variants };
  struct Row {
    const char* what;
    const char* name;  // the input's name inside the output folder
    Role role;
    bool html, oneFile, clear;
    bool refused;
  } rows[] = {
      {"template named as text 1", "1.txt", Template, false, false, false, true},
      {"tag file named as the combined file", "articles.txt", Tags, false, true, false, true},
      {"variants file named as page 0", "0.html", Variants, true, false, false, true},
      {"template that clearing would delete", "2.html", Template, false, false, true, true},
      {"template named as a text the run does not reach", "7.txt", Template, false, false, false, false},
      {"template named as a page, run writing text files", "1.html", Template, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(Out());
    cfg.format = OutputFormatOf(r.html, r.oneFile);
    cfg.clearFolder = r.clear;
    const std::string content = r.role == Tags ? "a|||0|||x&y&z\r\n" : "x\r\ny\r\nz\r\n";
    const fs::path input = dir.Write(std::string("articles/") + r.name, content);
    tags.SetLines({r.role == Variants ? std::string("a|||0|||\\articles\\") + r.name : "a|||0|||x&y&z"});
    std::vector<fs::path> inputs;
    if (r.role != Variants) inputs.push_back(input);
    if (r.refused) {
      const std::string message = Refused("<p>$a</p>\r\n", inputs);
      EXPECT_NE(message.find(input.string()), std::string::npos) << message;
      EXPECT_EQ(FilesIn(Out()), (std::map<std::string, std::string>{{r.name, content}})) << "nothing written";
    } else {
      EXPECT_EQ(Run("<p>$a</p>\r\n", inputs).generated, 3);
      EXPECT_EQ(ReadAll(input), content);
    }
  }
}

TEST_F(OutputFolderTest, ASecondRunIntoABusyFolderWritesNothing) {
  dir.Write("articles/0.txt", "the old article");
  tags.AddTag("a", "x&y", 0);
  // Another run holds the folder.
  const int held = ::open(Out().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::string message = Refused("$a\r\n");
  EXPECT_NE(message.find("занят"), std::string::npos) << message;
  EXPECT_EQ(FilesIn(Out()), (std::map<std::string, std::string>{{"0.txt", "the old article"}}));
  ::close(held);
  EXPECT_EQ(Run("$a\r\n").generated, 2);
}

// The sixth text is far larger than the rest, so a file-size limit stops the run there: as a
// full disk (the write fails) or as kill -9 (the process dies in the middle of the write).
class StoppedRun : public ::testing::TestWithParam<bool> {
 protected:
  StoppedRun() {
    cfg.delimiter = '$';
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += (i == 5 ? std::string(64 * 1024, 'W') : "v" + std::to_string(i)) + "\r\n";
    dir.Write("variants.txt", lines);
    tags.AddTag("v", "\\variants.txt", 0);
  }
  void Run() {
    RunRequest request{.templ = "<p>$v</p>\r\n",
                       .tags = tags,
                       .options = cfg,
                       .programDir = dir.Dir(),
                       .outputDir = dir / "articles",
                       .rng = Random(1)};
    RunTexts(request);
  }
  ChildOutcome RunStopped() {
    return RunWithLimits(
        {{RLIMIT_FSIZE, 16 * 1024}}, [this] { Run(); }, /*killAtLimit=*/GetParam());
  }
  TempDir dir;
  TagStore tags;
  GenerateOptions cfg;
};

TEST_P(StoppedRun, EveryFileIsTheOldOneOrTheNewOneWhole) {
  for (int html = 0; html < 2; ++html) {
    SCOPED_TRACE(html ? "pages" : "text files");
    cfg.format = html ? OutputFormat::Html : OutputFormat::Texts;
    const std::string ext = html ? ".html" : ".txt";
    fs::remove_all(dir / "articles");
    dir.Write("articles/5" + ext, "the old article five");
    dir.Write("articles/7" + ext, "the old article seven");
    ChildOutcome out = RunStopped();
    if (GetParam()) EXPECT_EQ(out.kind, ChildOutcome::Crashed) << Describe(out);
    else EXPECT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
    const auto files = FilesIn(dir / "articles");
    EXPECT_EQ(files.at("5" + ext), "the old article five");
    EXPECT_EQ(files.at("7" + ext), "the old article seven");
    for (int n = 0; n < 5; ++n)
      EXPECT_NE(files.at(std::to_string(n) + ext).find("<p>v" + std::to_string(n) + "</p>"), std::string::npos) << n;
    EXPECT_EQ(files.count("6" + ext), 0u);

    // The next run finds what the stopped one left and goes through; nothing temporary stays.
    Run();
    for (const auto& [name, content] : FilesIn(dir / "articles")) EXPECT_NE(name[0], '.') << name;
    EXPECT_NE(ReadAll(dir / "articles" / ("5" + ext)).find(std::string(64 * 1024, 'W')), std::string::npos);
  }
}

TEST_P(StoppedRun, TheCombinedFileKeepsWholeTexts) {
  cfg.format = OutputFormat::Combined;
  dir.Write("articles/articles.txt", "an earlier run\r\n");
  ChildOutcome out = RunStopped();
  EXPECT_NE(out.kind, ChildOutcome::Returned) << Describe(out);
  const std::string combined = ReadAll(dir / "articles/articles.txt");
  // The texts go in in place: those before the one that did not fit stay, whole, and nothing
  // of that one. A text that would pass the size limit is not begun, so the limit never
  // kills the run in the middle of it.
  std::string before = "an earlier run\r\n";
  for (int n = 0; n < 5; ++n) before += "<p>v" + std::to_string(n) + "</p>\r\n\r\n";
  EXPECT_EQ(combined, before);
  Run();
  EXPECT_EQ(FilesIn(dir / "articles").size(), 1u) << "nothing temporary stays";
}

INSTANTIATE_TEST_SUITE_P(FullDiskOrKilled, StoppedRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "killed" : "full_disk"; });

TEST(OutputFolderReason, AFolderThatCannotBeMadeIsReportedWithTheRealReason) {
  TempDir dir;
  // Root may create folders anywhere; an ordinary user may not create one in root's folder.
  ::chmod(dir.Path().c_str(), 0755);
  TagStore tags;
  tags.AddTag("a", "x", 0);
  GenerateOptions cfg;
  cfg.delimiter = '$';
  ChildOutcome out = RunWithLimits({}, [&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) throw std::runtime_error("setuid");
    if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
    RunRequest request{.templ = "$a",
                       .tags = tags,
                       .options = cfg,
                       .programDir = dir.Dir(),
                       .outputDir = dir / "articles",
                       .rng = Random(1)};
    RunTexts(request);
  });
  ::chmod(dir.Path().c_str(), 0700);
  ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
  EXPECT_NE(out.message.find(std::strerror(EACCES)), std::string::npos) << out.message;
  EXPECT_NE(out.message.find("articles"), std::string::npos) << out.message;
  EXPECT_EQ(out.message.find(std::strerror(ENOENT)), std::string::npos) << out.message;
}

}  // namespace
