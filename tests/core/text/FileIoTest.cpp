// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "support/TempDir.h"

// Checks whole-file reading and writing, symbolic links, and the naming and cleanup of temporary
// files. Tests that touch the disk work in a real folder made by TempDir, mostly write with
// WriteFileAtomic, and judge the result by what is on disk afterwards or by the AppError thrown.
// The last two tests share one name pattern: a dot, the target's name, a dot, digits and ".tmp".
// One checks how such a name is parsed, the other which files of that shape are deleted.
TEST(FileIo, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  auto p = dir / "a.txt";
  WriteFileAtomic(p, "old contents");
  WriteFileAtomic(p, "new");
  EXPECT_EQ(ReadFileBytes(p), "new");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(FileIo, FailedWriteKeepsOldFileAndNamesIt) {
  if (::geteuid() == 0) {
    // root ignores folder permissions; a missing folder fails for everyone.
    TempDir dir;
    EXPECT_THROW(WriteFileAtomic(dir / "missing" / "a.txt", "x"), AppError);
    return;
  }
  TempDir dir;
  auto p = dir / "a.txt";
  // The old contents must be in place before the folder loses its write permission. Under mode
  // 0500 the file can still be reached and read, but no new entry can be made beside it.
  WriteFileAtomic(p, "old");
  ::chmod(dir.Path().c_str(), 0500);
  try {
    WriteFileAtomic(p, "new");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("a.txt"), std::string::npos);
  }
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(ReadFileBytes(p), "old");
}

TEST(FileIo, ReadingAMissingFileThrowsWithItsName) {
  TempDir dir;
  try {
    ReadFileBytes(dir / "nope.txt");
    FAIL();
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("nope.txt"), std::string::npos);
  }
}

TEST(FileIo, CyrillicNameFromText) {
  TempDir dir;
  auto p = dir.Path() / FsPathFromText("файл.txt");
  WriteFileAtomic(p, "x");
  EXPECT_TRUE(IsRegularFile(dir / "файл.txt"));
}

// A save through a symbolic link reaches the file the link leads to; the link stays a link.
TEST(FileIo, SavingThroughALinkWritesTheFileItLeadsTo) {
  TempDir dir;
  fs::create_directory(dir / "real");
  struct Row {
    const char* what;
    fs::path link;
    fs::path target;  // where the content must land
    fs::path linkTo;  // what the link names
  } rows[] = {
      {"absolute link", dir / "abs.tag", dir / "real/abs.tag", dir / "real/abs.tag"},
      {"relative link", dir / "rel.tag", dir / "real/rel.tag", "real/rel.tag"},
      {"link to a link", dir / "chain.tag", dir / "real/chain.tag", "abs2.tag"},
      {"link to a file not made yet", dir / "dangling.tag", dir / "real/new.tag", dir / "real/new.tag"},
  };
  // The "link to a link" row needs this second hop: chain.tag names abs2.tag, which leads to
  // real/chain.tag. A link may be made before its target exists.
  fs::create_symlink(dir / "real/chain.tag", dir / "abs2.tag");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The new.tag row gets no old file, so its link still dangles at the save, which has to create
    // the target.
    if (r.target.filename() != "new.tag") WriteFileAtomic(r.target, "old");
    fs::create_symlink(r.linkTo, r.link);
    WriteFileAtomic(r.link, "new content");
    // is_symlink looks at the link itself, so a save that renamed its new file over the link would
    // fail here.
    EXPECT_TRUE(fs::is_symlink(r.link));
    EXPECT_EQ(ReadAll(r.target), "new content");
    EXPECT_EQ(ReadFileBytes(r.link), "new content");
  }
  // A loop of links is an error, not a hang.
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  EXPECT_THROW(WriteFileAtomic(dir / "loop-a", "x"), AppError);
}

TEST(FileIo, TemporaryFileNames) {
  struct Row {
    std::string name;
    std::optional<std::string> target;
  } rows[] = {
      {".base.dic.123.tmp", "base.dic"},    {".profile.txt.0.tmp", "profile.txt"},
      {".5.txt.987654321.tmp", "5.txt"},    {".base.dic.tmp", std::nullopt},
      {".base.dic.12a.tmp", std::nullopt},  {"base.dic.123.tmp", std::nullopt},
      {".base.dic.123.tmpx", std::nullopt}, {"..1.tmp", std::nullopt},
  };
  // Only the last run of digits is cut off: ".5.txt.987654321.tmp" gives "5.txt". "..1.tmp" is
  // refused because no target name would remain.
  for (const Row& r : rows) {
    std::optional<std::string_view> got = TemporaryFileTarget(r.name);
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, r.target) << r.name;
  }
}

// A save killed half-way leaves its temporary file; the next start removes it, but never one
// that a save in progress holds.
TEST(FileIo, LeftoverTemporaryFilesGoAndSavesInProgressStay) {
  TempDir dir;
  dir.Write(".base.dic.111.tmp", std::string(4096, 'x'));
  dir.Write(".base.dic.222.tmp", "held by a save");
  dir.Write(".profile.txt.333.tmp", "another file's");
  dir.Write(".base.dic.tmp", "not a save's name");
  dir.Write("base.dic", "the dictionary");
  // An flock belongs to this one open of the file, so another open conflicts with it even within
  // the same process. That lets the test play the save in progress.
  const int held = ::open((dir / ".base.dic.222.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Just .111 goes: .222 is locked, .333 belongs to profile.txt, and ".base.dic.tmp" has no
  // digits.
  EXPECT_EQ(RemoveLeftoverTemporaryFiles(dir.Path(), "base.dic"), 1);
  ::close(held);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.Path())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{".base.dic.222.tmp", ".profile.txt.333.tmp", ".base.dic.tmp", "base.dic"}));
}
