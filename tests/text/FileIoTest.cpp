/*
 * Checks the file helpers on real files in a temporary folder: a write replaces the target whole
 * or leaves it as it was, failures throw AppError, and a Cyrillic name reaches the disk intact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/CodePage.h"
#include "text/FileIo.h"

TEST(FileIo, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  auto p = dir / "a.txt";
  WriteFileAtomic(p, "old contents");
  WriteFileAtomic(p, "new");
  EXPECT_EQ(ReadFileBytes(p), "new");
  int files = 0;
  // Counts each regular file, so a temporary file left beside a.txt would make it 2.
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
  // Written before mode 0500 bars new files in the folder. The file itself stays writable, so only
  // a write that goes through a new file fails here.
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
  // W gives the name in Windows-1251; the check below looks it up by its UTF-8 bytes.
  auto p = dir.Path() / FsPathFromText(W("файл.txt"));
  WriteFileAtomic(p, "x");
  EXPECT_TRUE(IsRegularFile(dir / "файл.txt"));
}
