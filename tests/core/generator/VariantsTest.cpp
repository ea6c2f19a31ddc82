// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>

#include "core/generator/Variants.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/TempDir.h"

using Strings = std::vector<std::string>;

namespace {
const std::string kData = std::string(SCX_TEST_DATA) + "/";

VariantLists ListsOf(const Strings& lines, const std::string& programDir = kData) {
  TagStore tags;
  tags.SetLines(lines);
  return BuildVariantLists(tags, programDir);
}
}  // namespace

TEST(SplitVariants, SplitsAtEveryAmpersand) {
  struct Row {
    std::string text;
    Strings expected;
  };
  const Row rows[] = {
      {std::string("Статей&Текстов"), {std::string("Статей"), std::string("Текстов")}},
      {"a&&b", {"a", "", "b"}},
      {"a&", {"a", ""}},
      {"&", {"", ""}},
      {"", {""}},
      {"one variant", {"one variant"}},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitVariants(r.text), r.expected) << r.text;
}

TEST(BuildVariantLists, ReadsVariantsFilesLineByLine) {
  struct Row {
    const char* file;
    Strings expected;
  };
  const Row rows[] = {
      {"variants_three_lines_crlf.txt", {std::string("один"), std::string("два"), std::string("три")}},
      {"variants_three_lines_no_final_break.txt", {std::string("один"), std::string("два"), std::string("три")}},
      {"variants_mixed_breaks.txt", {"a", "b", "c", "", "d"}},
      {"variants_only_break.txt", {""}},
      {"variants_empty.txt", {}},
  };
  for (const Row& r : rows) {
    VariantLists lists = ListsOf({std::string("t|||0|||\\") + r.file});
    ASSERT_EQ(lists.lists.size(), 1u);
    EXPECT_EQ(lists.lists[0], r.expected) << r.file;
    EXPECT_EQ(lists.textCount, static_cast<int>(r.expected.size())) << r.file;
  }
}

TEST(BuildVariantLists, BackslashesLeadIntoFoldersOfTheProgramDir) {
  TempDir dir;
  dir.Write("sub/deeper/list.txt", "x\r\ny\r\n");
  dir.Write("списки/фрукты.txt", std::string("яблоко\r\nгруша"));
  VariantLists lists =
      ListsOf({"a|||0|||\\sub\\deeper\\list.txt", std::string("b|||0|||\\списки\\фрукты.txt")}, dir.Dir());
  EXPECT_EQ(lists.lists[0], (Strings{"x", "y"}));
  EXPECT_EQ(lists.lists[1], (Strings{std::string("яблоко"), std::string("груша")}));
}

TEST(BuildVariantLists, DoubledBackslashStaysInTheProgramDir) {
  TempDir dir, outside;
  dir.Write("sub/list.txt", "in\r\n");
  outside.Write("list.txt", "out\r\n");
  // "\\<absolute folder>" must not read the file outside the program's folder.
  std::string outsideName = outside.Path().string();
  std::replace(outsideName.begin(), outsideName.end(), '/', '\\');
  EXPECT_EQ(ListsOf({"a|||0|||\\\\sub\\list.txt"}, dir.Dir()).lists[0], (Strings{"in"}));
  try {
    ListsOf({"b|||0|||\\\\" + outsideName + "\\list.txt"}, dir.Dir());
    ADD_FAILURE() << "read";
  } catch (const AppError& e) {
    // The file looked for is the one inside the program folder, not the one outside it.
    EXPECT_NE(std::string(e.what()).find(dir.Dir()), std::string::npos) << e.what();
  }
}

// A name with a leading backslash is a file of the program folder or nothing: split as text,
// it would put the folder's full path into the texts that get published.
TEST(BuildVariantLists, ABackslashNameThatIsNoFileStopsTheRun) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  for (const std::string& variants :
       {std::string("\\missing.txt&other"), std::string("\\folder"), std::string("\\Москва&Питер")}) {
    SCOPED_TRACE(variants);
    try {
      ListsOf({"city|||0|||" + variants}, dir.Dir());
      ADD_FAILURE() << "split as variants";
    } catch (const AppError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("«city»"), std::string::npos) << m;
      EXPECT_NE(m.find(dir.Dir() + variants.substr(1)), std::string::npos) << m;
    }
  }
  // Without the backslash a name that is no file is split as before.
  EXPECT_EQ(ListsOf({"c|||0|||no\\such\\file&x"}, dir.Dir()).lists[0], (Strings{"no\\such\\file", "x"}));
}

TEST(BuildVariantLists, NameWithoutBackslashIsUsedAsItStands) {
  TempDir dir;
  auto file = dir.Write("plain.txt", "p\r\nq");
  VariantLists lists = ListsOf({"a|||0|||" + file.string()}, "/nowhere/");
  EXPECT_EQ(lists.lists[0], (Strings{"p", "q"}));
}

// A tag file from elsewhere must not copy the machine's files into articles that get
// published: a name with a leading backslash stays in the program folder.
TEST(BuildVariantLists, ABackslashNameStaysInsideTheProgramFolder) {
  TempDir dir;
  const std::string programDir = dir.Dir() + "program/";
  dir.Write("secret.txt", "secret\r\n");
  dir.Write("program/list.txt", "inside\r\n");
  dir.Write("program/..notes.txt", "dots\r\n");
  std::filesystem::create_directory_symlink(dir.Path(), dir / "program/link");
  std::filesystem::create_symlink(dir / "secret.txt", dir / "program/secret-link.txt");
  std::filesystem::create_directory_symlink(".", dir / "program/inner-link");
  struct Row {
    std::string variants;
    bool refused;
    Strings list;
  } rows[] = {
      {"\\..\\secret.txt", true, {}},
      {"\\sub\\..\\..\\secret.txt", true, {}},
      {"\\\\..\\secret.txt", true, {}},
      {"\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\hostname", true, {}},
      {"\\..\\program\\list.txt", true, {}},
      {"\\sub\\..\\list.txt", false, {"inside"}},
      {"\\.\\list.txt", false, {"inside"}},
      {"\\..notes.txt", false, {"dots"}},
      // Symbolic links are resolved before the name is held to the folder.
      {"\\link\\secret.txt", true, {}},
      {"\\secret-link.txt", true, {}},
      {"\\inner-link\\list.txt", false, {"inside"}},
      // Without the backslash a name is used as it stands, as it always was.
      {(dir / "secret.txt").string(), false, {"secret"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.variants);
    TagStore tags;
    tags.AddTag("t", r.variants, 0);
    if (r.refused) {
      try {
        BuildVariantLists(tags, programDir);
        ADD_FAILURE() << "read";
      } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find("«t»"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("вне папки программы"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_EQ(BuildVariantLists(tags, programDir).lists[0], r.list);
    }
  }
}

TEST(BuildVariantLists, AFileThatIsNoRegularFileIsRefused) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string& variants : {std::string("/dev/zero"), std::string("\\pipe"), (dir / "pipe").string()}) {
    SCOPED_TRACE(variants);
    TagStore tags;
    tags.AddTag("t", variants, 0);
    EXPECT_THROW(BuildVariantLists(tags, dir.Dir()), AppError);
  }
}

TEST(BuildVariantLists, ABadOrderFieldTellsItsLine) {
  try {
    ListsOf({"a|||0|||x", "no separator", "b|||x|||y"});
    FAIL() << "no error";
  } catch (const TagLineError& e) {
    EXPECT_EQ(e.index, 2u);
    EXPECT_EQ(std::string(e.what()), "«x» не является целым числом");
  }
}

TEST(BuildVariantLists, TextCountIsTheLongestListOfEveryTag) {
  EXPECT_EQ(ListsOf({"a|||0|||1&2&3", "b|||1|||1&2", "c|||0|||1&2&3&4&5"}).textCount, 5);
  VariantLists empty = ListsOf({});
  EXPECT_EQ(empty.textCount, 0);
  EXPECT_TRUE(empty.lists.empty());
  // A line without "|||" is no tag, but still has a place: one empty variant.
  VariantLists odd = ListsOf({"a|||0|||x&y", "no separator"});
  EXPECT_EQ(odd.lists[1], Strings{""});
  EXPECT_EQ(odd.orders, (std::vector<int>{0, 0}));
}

TEST(BuildVariantLists, FailuresNameTheirCause) {
  EXPECT_THROW(ListsOf({"a|||0|||x", "b|||x|||y"}), ConversionError);
  // A regular file that refuses to be read (even for root).
  try {
    ListsOf({"a|||0|||/proc/self/mem"});
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("/proc/self/mem"), std::string::npos) << e.what();
  }
}

TEST(StartsUpper, CaselessFirstCharactersCountAsUpper) {
  struct Row {
    std::string name;
    bool expected;
  };
  const Row rows[] = {{"H1", true},
                      {"h1", false},
                      {"1", true},
                      {std::string("Привет"), true},
                      {std::string("привет"), false},
                      {std::string("Ёж"), true},
                      {"_x", true},
                      {"", false}};
  for (const Row& r : rows) EXPECT_EQ(StartsUpper(r.name), r.expected) << cp1251::ToUtf8(r.name);
}

// The count reads variants files in pieces and keeps none of their lines; it must come to the
// lists a run builds, whatever the line ends, the encoding and where a piece ends.
TEST(CountVariantLists, CountsWhatTheRunReads) {
  TempDir dir;
  const std::string piece(size_t(1) << 20, 'a');  // the size the count reads at once
  const std::pair<const char*, std::string> files[] = {
      {"empty.txt", ""},
      {"bom_only.txt", "\xEF\xBB\xBF"},
      {"bom_lines.txt", "\xEF\xBB\xBF\xD0\xB4\xD0\xB0\r\n\xD0\xBD\xD0\xB5\xD1\x82"},
      {"crlf.txt", "a\r\nb\r\n"},
      {"lone_cr.txt", "a\rb\r\rc"},
      {"lf.txt", "\n\na\n"},
      {"cr_crlf.txt", "\r\r\n\r"},
      {"broken_utf8.txt", "\xEF\xBB\xBF\xD0\n\xE2\x82\r\nx"},
      {"cr_lf_across_pieces.txt", piece.substr(1) + "\r\n" + "b\r\n"},
      {"break_at_piece_end.txt", piece.substr(1) + "\n"},
      {"cp1251.txt", std::string("один\r\nдва\r\nтри")},
  };
  Strings lines;
  for (const auto& [name, bytes] : files) {
    dir.Write(name, bytes);
    lines.push_back(std::string(name) + "|||1|||\\" + name);
  }
  lines.push_back("text|||0|||a&b&&c");
  lines.push_back("folder|||0|||" + dir.Dir());  // a folder's name is split as text
  lines.push_back("nofile|||1|||missing.txt");   // no file: split as text
  lines.push_back("bare|||1|||");
  TagStore tags;
  tags.SetLines(lines);
  const VariantLists lists = BuildVariantLists(tags, dir.Dir());
  const VariantListSizes sizes = CountVariantLists(tags, dir.Dir());
  ASSERT_EQ(sizes.lengths.size(), lists.lists.size());
  for (size_t i = 0; i < lists.lists.size(); ++i) EXPECT_EQ(sizes.lengths[i], lists.lists[i].size()) << lines[i];
  EXPECT_EQ(sizes.orders, lists.orders);
  EXPECT_EQ(sizes.textCount, lists.textCount);
  // And it refuses what the run refuses.
  TagStore outside;
  outside.SetLines({"x|||1|||\\..\\secret.txt"});
  EXPECT_THROW(CountVariantLists(outside, dir.Dir()), AppError);
  TagStore missing;
  missing.SetLines({"x|||1|||\\missing.txt"});
  EXPECT_THROW(BuildVariantLists(missing, dir.Dir()), AppError);
  EXPECT_THROW(CountVariantLists(missing, dir.Dir()), AppError);
  TagStore badOrder;
  badOrder.SetLines({"x|||z|||a&b"});
  EXPECT_THROW(CountVariantLists(badOrder, dir.Dir()), TagLineError);
}
