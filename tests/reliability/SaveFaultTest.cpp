// SPDX-License-Identifier: MIT
// Every save of a user file under a failing write: the old file stays whole, the error
// names the file, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagFile.h"
#include "core/settings/Config.h"
#include "core/settings/Profile.h"
#include "core/text/FileIo.h"
#include "support/FaultInjection.h"
#include "support/TempDir.h"

namespace {

// A save of one kind of file. `save` writes version `big` (false: a small file, true: one
// far larger than the size limit) to the given folder and returns the file's path.
struct SaveKind {
  const char* name;
  std::function<fs::path(const fs::path& dir, bool big)> save;
};

std::string Filler(size_t n, char c) { return std::string(n, c); }

const SaveKind kKinds[] = {
    {"profile",
     [](const fs::path& dir, bool big) {
       TmyConfig c;
       c.SetStartValues();
       c.TextFileName = big ? "/texts/" + Filler(200000, 'a') + ".txt" : "/texts/old.txt";
       WriteProfile(dir.string() + "/", c);
       return dir / "profile.txt";
     }},
    {"tag_file",
     [](const fs::path& dir, bool big) {
       std::vector<std::string> lines{"h1|||0|||one&two"};
       if (big)
         for (int i = 0; i < 5000; ++i) lines.push_back("t" + std::to_string(i) + "|||1|||" + Filler(60, 'v'));
       WriteTagFile(dir / "tags.tag", lines);
       return dir / "tags.tag";
     }},
    {"dictionary",
     [](const fs::path& dir, bool big) {
       TudDictionary d;
       d.Add(TudWord("old"), true);
       if (big)
         for (int i = 0; i < 200; ++i) d.Add(TudWord("entry " + std::to_string(i)), true);
       d.SaveToFile(dir / "base.dic");
       return dir / "base.dic";
     }},
};

void PrintTo(const SaveKind& k, std::ostream* os) { *os << k.name; }

class SaveFault : public ::testing::TestWithParam<SaveKind> {};

std::vector<std::string> FolderEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST_P(SaveFault, FullDiskKeepsTheOldFileWholeAndReportsIt) {
  const SaveKind& kind = GetParam();
  TempDir dir;
  const fs::path file = kind.save(dir.Path(), false);
  const std::string old = ReadAll(file);
  ASSERT_FALSE(old.empty());

  ChildOutcome out = RunWithFileSizeLimit(4096, [&] { kind.save(dir.Path(), true); });
  ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
  EXPECT_NE(out.message.find(file.filename().string()), std::string::npos) << out.message;
  EXPECT_EQ(ReadAll(file), old);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{file.filename().string()});

  // Once there is room again the same save goes through.
  kind.save(dir.Path(), true);
  EXPECT_GT(ReadAll(file).size(), 4096u);
}

TEST_P(SaveFault, FolderThatIsAFileIsReported) {
  const SaveKind& kind = GetParam();
  TempDir dir;
  const fs::path notAFolder = dir.Write("plain.txt", "just a text");
  try {
    kind.save(notAFolder, false);
    FAIL() << "saved under a regular file";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("plain.txt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(notAFolder), "just a text");
}

TEST_P(SaveFault, TargetThatIsAFolderIsReportedAndKept) {
  const SaveKind& kind = GetParam();
  TempDir dir;
  const fs::path file = kind.save(dir.Path(), false);
  fs::remove(file);
  fs::create_directory(file);
  std::ofstream(file / "keep.txt") << "inside";
  EXPECT_THROW(kind.save(dir.Path(), false), AppError);
  EXPECT_EQ(ReadAll(file / "keep.txt"), "inside");
  EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFault, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
