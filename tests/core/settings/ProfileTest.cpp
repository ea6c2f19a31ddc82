// SPDX-License-Identifier: MIT
#include "core/settings/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "support/TempDir.h"

namespace {

// Checks how profile lines become a TmyConfig and how a record becomes text again. ParseProfileInt
// reads one number, ApplyProfileLines applies the lines in order, ProfileText writes them, and
// ReadProfile and WriteProfile do the same through profile.txt in a folder. A line is a
// three-character key followed by its value, so one-digit keys include a space ("9# 70") and
// two-digit keys do not ("10#400"). Three sets of values must be kept apart: those of a new
// record, those of SetDefaultFields, and the fallbacks for a value that is no integer.
// UniqueLimit, for example, is 0, 50 and 80 in turn.
struct IntRow {
  const char* text;
  bool ok;
  int32_t value;
};
// GoogleTest finds this function by argument-dependent lookup and uses it to show a row; without
// it a failure would print the raw bytes of the struct.
void PrintTo(const IntRow& r, std::ostream* os) { *os << '"' << r.text << '"'; }

class ProfileIntTest : public ::testing::TestWithParam<IntRow> {};

TEST_P(ProfileIntTest, Parses) {
  const IntRow& r = GetParam();
  // No row holds 12345, so finding it afterwards proves that a failed parse leaves the caller's
  // variable alone.
  int32_t v = 12345;
  EXPECT_EQ(ParseProfileInt(r.text, v), r.ok) << '"' << r.text << '"';
  EXPECT_EQ(v, r.ok ? r.value : 12345) << '"' << r.text << '"';
}

// Leading spaces are accepted, but not a tab or a trailing space. One sign may come first, then
// one of the hex prefixes $, x or 0x in either case. The range is checked with the sign applied:
// "-$80000000" is INT32_MIN and accepted, while "$80000000" is one above INT32_MAX and refused.
// Leading zeros do not count towards overflow.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProfileIntTest,
    ::testing::Values(IntRow{"70", true, 70}, IntRow{" 70", true, 70}, IntRow{"   -7", true, -7}, IntRow{"+7", true, 7},
                      IntRow{"0", true, 0}, IntRow{"007", true, 7}, IntRow{"$1F", true, 31}, IntRow{"x1f", true, 31},
                      IntRow{"X10", true, 16}, IntRow{"0x10", true, 16}, IntRow{"0XfF", true, 255},
                      IntRow{"-$10", true, -16}, IntRow{" -0x10", true, -16}, IntRow{"2147483647", true, INT32_MAX},
                      IntRow{"-2147483648", true, INT32_MIN}, IntRow{"$7FFFFFFF", true, INT32_MAX},
                      IntRow{"-$80000000", true, INT32_MIN}, IntRow{"00000000000000000000001", true, 1},
                      // not integers
                      IntRow{"", false, 0}, IntRow{" ", false, 0}, IntRow{"70 ", false, 0}, IntRow{"abc", false, 0},
                      IntRow{"7a", false, 0}, IntRow{"-", false, 0}, IntRow{"+", false, 0}, IntRow{"$", false, 0},
                      IntRow{"0x", false, 0}, IntRow{"x", false, 0}, IntRow{"$G", false, 0}, IntRow{"1.5", false, 0},
                      IntRow{"+-1", false, 0}, IntRow{"- 1", false, 0}, IntRow{"\t1", false, 0},
                      IntRow{"2147483648", false, 0}, IntRow{"-2147483649", false, 0}, IntRow{"$80000000", false, 0},
                      IntRow{"99999999999999999999", false, 0}, IntRow{"0x0x1", false, 0}));

// Applies the profile lines to a record with its start values.
TmyConfig Apply(std::vector<std::string> lines) {
  TmyConfig c;
  // The null loader means that lines naming a text or tag file would load nothing.
  ApplyProfileLines(lines, c, nullptr);
  return c;
}

TEST(ProfileLines, DelimiterFollowsItsIndex) {
  struct Row {
    const char* line;
    int32_t index;
    char delimiter;
  };
  // An index outside 0 to 3, or a value that is no integer, falls back to index 0 and '$'. "$3" is
  // hexadecimal 3 and gives '%', while "3 " fails on its trailing space.
  for (const Row& r :
       {Row{"7# 0", 0, '$'}, Row{"7# 1", 1, '*'}, Row{"7# 2", 2, '+'}, Row{"7# 3", 3, '%'}, Row{"7# 9", 0, '$'},
        Row{"7# -1", 0, '$'}, Row{"7# x", 0, '$'}, Row{"7# $3", 3, '%'}, Row{"7# 3 ", 0, '$'}}) {
    TmyConfig c = Apply({r.line});
    EXPECT_EQ(c.DelimiterIndex, r.index) << r.line;
    EXPECT_EQ(c.Delimiter, r.delimiter) << r.line;
  }
}

TEST(ProfileLines, NonIntegersTakeTheFallbackOfTheirKey) {
  // A value that cannot be read is not the same as a missing key: the field does not keep its
  // start value. TagPanelWidth goes from 588 to 378 and KeyColumnWidth from 100 to 50.
  TmyConfig c = Apply({"3# ?", "5# ?", "6# ?", "8# ?", "9# ?", "10#?", "11#?", "12#?", "13#?", "14#?", "15#?"});
  EXPECT_EQ(c.SaveHtml, 0);
  EXPECT_EQ(c.ClearFolder, 1);
  EXPECT_EQ(c.SaveOneFile, 1);
  EXPECT_EQ(c.UniqueCheck, 1);
  EXPECT_EQ(c.UniqueLimit, 80);
  EXPECT_EQ(c.TagPanelWidth, 378);
  EXPECT_EQ(c.Maximized, 0);
  EXPECT_EQ(c.KeyColumnWidth, 50);
  EXPECT_EQ(c.OneLine, 0);
  EXPECT_EQ(c.Lemmatize, 1);
  EXPECT_EQ(c.Highlight, 1);
}

TEST(ProfileLines, EveryKeyReachesItsField) {
  // Each value differs from the field's start value, so a key that was skipped would show. That is
  // why the last two are 0: those fields start at 1.
  TmyConfig c = Apply({"3# 1", "5# 1", "6# 1", "8# 1", "9# 33", "10#400", "11#1", "12#77", "13#1", "14#0", "15#0"});
  EXPECT_EQ(c.SaveHtml, 1);
  EXPECT_EQ(c.ClearFolder, 1);
  EXPECT_EQ(c.SaveOneFile, 1);
  EXPECT_EQ(c.UniqueCheck, 1);
  EXPECT_EQ(c.UniqueLimit, 33);
  EXPECT_EQ(c.TagPanelWidth, 400);
  EXPECT_EQ(c.Maximized, 1);
  EXPECT_EQ(c.KeyColumnWidth, 77);
  EXPECT_EQ(c.OneLine, 1);
  EXPECT_EQ(c.Lemmatize, 0);
  EXPECT_EQ(c.Highlight, 0);
  EXPECT_EQ(Apply({"17#1"}).AgainstAll, 1);
  // Keys that a file lacks keep their start values.
  EXPECT_EQ(Apply({"9# 33"}).Delimiter, '\0');
  EXPECT_EQ(Apply({"9# 33"}).TagPanelWidth, 588);
}

TEST(ProfileLines, UniqueLimitValues) {
  struct Row {
    const char* line;
    int32_t limit;
  };
  // "9# " alone is a 3-character line and ignored: the start value 0 stays.
  for (const Row& r : {Row{"9# abc", 80}, Row{"9# 70", 70}, Row{"9#  70", 70}, Row{"9# 70 ", 80}, Row{"9# ", 0},
                       Row{"9# -5", -5}, Row{"9# 0x32", 50}}) {
    EXPECT_EQ(Apply({r.line}).UniqueLimit, r.limit) << '"' << r.line << '"';
  }
}

TEST(ProfileLines, PanelWidthWithOrWithoutSpace) {
  // The key ends at '#', so in "10# 400" the space belongs to the value, where the integer parser
  // skips it.
  EXPECT_EQ(Apply({"10#400"}).TagPanelWidth, 400);
  EXPECT_EQ(Apply({"10# 400"}).TagPanelWidth, 400);
}

TEST(ProfileLines, BooleansKeepTheLowByte) {
  struct Row {
    const char* value;
    uint8_t byte;
  };
  // The number is parsed in full and then cut to eight bits: 257 gives 1, -1 gives 255, and $1FF
  // (511) gives 255. So 256 switches an option off although it is not zero.
  for (const Row& r : {Row{"0", 0}, Row{"1", 1}, Row{"2", 2}, Row{"255", 255}, Row{"256", 0}, Row{"257", 1},
                       Row{"-1", 255}, Row{"$100", 0}, Row{"$1FF", 255}}) {
    // Sends the value through one key of each shape, with and without the space, since both fields
    // are stored as a byte.
    TmyConfig c = Apply({std::string("11#") + r.value, std::string("3# ") + r.value});
    EXPECT_EQ(c.Maximized, r.byte) << r.value;
    EXPECT_EQ(c.SaveHtml, r.byte) << r.value;
  }
}

TEST(ProfileLines, UnknownKeysAndShortLinesAreIgnored) {
  TmyConfig start;
  // A key must match in all three characters. "9#70" has a digit where the space belongs, "09# 5"
  // starts with another key, and "15#" has nothing after its key, so Highlight keeps its start
  // value instead of taking the fallback.
  TmyConfig c = Apply({"", "9#", "9# ", "4# 1", "9#70", "09# 5", "9 # 5", "16#1", "#9 5", "15#", "abc"});
  EXPECT_EQ(c.UniqueLimit, start.UniqueLimit);
  EXPECT_EQ(c.TagPanelWidth, start.TagPanelWidth);
  EXPECT_EQ(c.Highlight, start.Highlight);
}

TEST(ProfileLines, RepeatedKeysApplyEachTimeSoTheLastWins) {
  // The unreadable width is still applied as a line of its own, giving the fallback 378 and not
  // the start value 588.
  TmyConfig c = Apply({"9# 10", "7# 3", "9# 20", "7# 1", "10#abc"});
  EXPECT_EQ(c.UniqueLimit, 20);
  EXPECT_EQ(c.Delimiter, '*');
  EXPECT_EQ(c.TagPanelWidth, 378);
}

class ProfileFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::vector<std::pair<ProfileFile, std::string>> loaded;
  // The loader opens nothing; it only notes which kind of file was asked for and under what path.
  // It captures the fixture, so it must not outlive the test.
  ProfileFileLoader Recorder() {
    return [this](ProfileFile which, const std::string& path) { loaded.emplace_back(which, path); };
  }
};

TEST_F(ProfileFilesTest, PathsAreKeptAsWrittenAndExistingFilesLoadedInOrder) {
  std::string text = dir.Write("a text.txt", "x").string();
  std::string tags = dir.Write("t.tag", "h|||0|||a").string();
  std::string missing = (dir / "gone.txt").string();
  TmyConfig c;
  // The loader runs in line order, not key order, and once per line even for a repeated path. The
  // missing file is skipped, so four lines give three loads.
  ApplyProfileLines({"2# " + tags, "1# " + missing, "1# " + text, "2# " + tags}, c, Recorder());
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0], std::make_pair(ProfileFile::Tags, tags));
  EXPECT_EQ(loaded[1], std::make_pair(ProfileFile::Text, text));
  EXPECT_EQ(loaded[2], std::make_pair(ProfileFile::Tags, tags));
  // The missing name was stored first and then replaced by the later "1# " line.
  EXPECT_EQ(c.TextFileName, text);
  EXPECT_EQ(c.TagFileName, tags);
}

TEST_F(ProfileFilesTest, NamesOfFilesThatAreNotLoadedAreStillKept) {
  // This file exists, so the name ending in a space is refused only because of that space: the
  // value is not trimmed to find a match.
  dir.Write("x", "1");
  std::filesystem::create_directory(dir / "folder");
  // A missing file, a one-character name, a folder, a name with a trailing space.
  for (const std::string& v :
       {(dir / "gone.txt").string(), std::string("x"), (dir / "folder").string(), (dir / "x").string() + " "}) {
    TmyConfig c;
    // The list belongs to the fixture and would otherwise carry entries from one value to the
    // next.
    loaded.clear();
    ApplyProfileLines({"1# " + v, "2# " + v}, c, Recorder());
    EXPECT_TRUE(loaded.empty()) << v;
    EXPECT_EQ(c.TextFileName, v);
    EXPECT_EQ(c.TagFileName, v);
  }
}

TEST_F(ProfileFilesTest, KeyWithoutItsSpaceNamesNothing) {
  std::string text = dir.Write("t.txt", "x").string();
  TmyConfig c;
  // The path begins with a slash, so the first three characters are "1#/" and match no key.
  ApplyProfileLines({"1#" + text, "2#" + text}, c, Recorder());
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(c.TextFileName, "");
  EXPECT_EQ(c.TagFileName, "");
}

TEST_F(ProfileFilesTest, AFailedLoadStopsTheReadingAtItsLine) {
  std::string tags = dir.Write("t.tag", "not a tag file").string();
  TmyConfig c;
  auto failing = [](ProfileFile, const std::string&) { throw AppError("wrong file"); };
  // The path is stored before the loader is called, so it survives the exception. Lines already
  // applied stay in force and later ones are not reached: the limit is 10, not 20, and the
  // delimiter is still unset. A caller that catches the error holds a half-read record.
  EXPECT_THROW(ApplyProfileLines({"9# 10", "2# " + tags, "9# 20", "7# 3"}, c, failing), AppError);
  EXPECT_EQ(c.UniqueLimit, 10);
  EXPECT_EQ(c.TagFileName, tags);
  EXPECT_EQ(c.Delimiter, '\0');
}

TEST_F(ProfileFilesTest, ReadProfileReportsAMissingFileAndLeavesTheRecord) {
  TmyConfig c;
  c.UniqueLimit = 7;
  // A missing profile is reported by the return value, not by an exception, and fields set
  // beforehand survive.
  EXPECT_FALSE(ReadProfile(dir.Dir(), c, Recorder()));
  EXPECT_EQ(c.UniqueLimit, 7);
  std::filesystem::create_directory(dir / "profile.txt");  // a folder is no profile
  EXPECT_FALSE(ReadProfile(dir.Dir(), c, Recorder()));
}

TEST_F(ProfileFilesTest, ReadProfileSplitsAnyLineEnd) {
  // ReadProfile takes a folder and looks for profile.txt in it, hence the new name. SCX_TEST_DATA
  // has to be a string literal here, because it is joined to the next one at compile time.
  std::filesystem::copy_file(SCX_TEST_DATA "/profile_mixed_line_ends.txt", dir / "profile.txt");
  TmyConfig c;
  ASSERT_TRUE(ReadProfile(dir.Dir(), c, Recorder()));
  EXPECT_EQ(c.UniqueLimit, 70);
  EXPECT_EQ(c.TagPanelWidth, 400);
  EXPECT_EQ(c.Delimiter, '%');
  EXPECT_EQ(c.KeyColumnWidth, 120);
  EXPECT_EQ(c.SaveHtml, 1);
}

TEST(ProfileDefaults, SetDefaultFieldsLeavesTheUntouchedOnes) {
  TmyConfig c;
  // Every field gets a value that a reset would change. The function is no substitute for a new
  // record: SaveOneFile, Highlight, KeyColumnWidth and CurrentWord pass through it unchanged.
  c.SaveOneFile = 1;
  c.Highlight = 0;
  c.KeyColumnWidth = 123;
  c.CurrentWord = 5;
  c.TextFileName = "/a";
  c.TagFileName = "/b";
  c.Maximized = 1;
  SetDefaultFields(c);
  EXPECT_EQ(c.SaveHtml, 0);
  EXPECT_EQ(c.ClearFolder, 1);
  EXPECT_EQ(c.TextFileName, "");
  EXPECT_EQ(c.TagFileName, "");
  EXPECT_EQ(c.DelimiterIndex, 0);
  EXPECT_EQ(c.Delimiter, '$');
  EXPECT_EQ(c.UniqueCheck, 1);
  EXPECT_EQ(c.OneLine, 0);
  EXPECT_EQ(c.UniqueLimit, 50);
  EXPECT_EQ(c.TagPanelWidth, 378);
  EXPECT_EQ(c.Maximized, 0);
  EXPECT_EQ(c.Lemmatize, 1);
  EXPECT_EQ(c.SaveOneFile, 1);
  EXPECT_EQ(c.Highlight, 0);
  EXPECT_EQ(c.KeyColumnWidth, 123);
  EXPECT_EQ(c.CurrentWord, 5);
}

TEST(ProfileSave, TextHoldsEveryOptionInOrder) {
  TmyConfig c;
  SetDefaultFields(c);
  // Empty paths write no "1# " or "2# " line, and the options that are off by default and came
  // later (16#, 17#, 20#) do not appear. Each line ends with CR LF, the last one too.
  EXPECT_EQ(ProfileText(c),
            "3# 0\r\n5# 1\r\n6# 0\r\n7# 0\r\n8# 1\r\n9# 50\r\n"
            "10#378\r\n11#0\r\n12#100\r\n13#0\r\n14#1\r\n15#1\r\n");

  c.TextFileName = "/home/u/статья 1.txt";  // UTF-8 bytes, written as they are
  c.TagFileName = "/home/u/t.tag";
  c.SaveHtml = 255;
  c.DelimiterIndex = 3;
  // Only the index reaches the file, as "7# 3"; the character is worked out again on reading.
  // CurrentWord, set below, is not written at all.
  c.Delimiter = '%';
  c.UniqueLimit = -20;
  c.CurrentWord = 9;
  EXPECT_EQ(ProfileText(c),
            "1# /home/u/статья 1.txt\r\n2# /home/u/t.tag\r\n3# 255\r\n5# 1\r\n6# 0\r\n7# 3\r\n8# 1\r\n9# -20\r\n"
            "10#378\r\n11#0\r\n12#100\r\n13#0\r\n14#1\r\n15#1\r\n");
}

TEST(ProfileSave, ARecordAtItsStartValuesWritesThem) {
  EXPECT_EQ(ProfileText(TmyConfig()),
            "3# 0\r\n5# 0\r\n6# 0\r\n7# 0\r\n8# 0\r\n9# 0\r\n"
            "10#588\r\n11#0\r\n12#100\r\n13#0\r\n14#1\r\n15#1\r\n");
  // A new record has index 0 but no delimiter character. Its text says "7# 0", so writing and
  // reading it back turns the delimiter into '$'.
  EXPECT_EQ(TmyConfig().Delimiter, '\0');
  EXPECT_EQ(TmyConfig().CurrentWord, -1);
}

TEST(ProfileSave, APathWithALineBreakIsLeftOutRatherThanSplitIntoSettings) {
  TmyConfig c;
  c.TextFileName = "/tmp/a\n9# 1";
  c.TagFileName = "/tmp/b\rc";
  std::string text = ProfileText(c);
  // The text starts with key 3, so both path lines were dropped whole. A lone CR counts as a line
  // break just as LF does, since a reader would split there as well.
  EXPECT_EQ(text.rfind("3# ", 0), 0u) << text;
  TmyConfig back;
  ApplyProfileLines(SplitLines(text), back, nullptr);
  EXPECT_EQ(back.UniqueLimit, c.UniqueLimit);
}

TEST(ProfileSave, WritesAndReadsBackTheSameRecord) {
  TempDir dir;
  TmyConfig c;
  c.TextFileName = (dir / "текст.txt").string();
  c.TagFileName = (dir / "метки.tag").string() + " ";  // trailing space survives
  c.SaveHtml = 1;
  c.ClearFolder = 0;
  c.SaveOneFile = 1;
  // Index and character must agree (2 is '+'), because reading back derives the character from the
  // index alone.
  c.DelimiterIndex = 2;
  c.Delimiter = '+';
  c.UniqueCheck = 0;
  c.OneLine = 1;
  c.Lemmatize = 0;
  c.Highlight = 0;
  c.UniqueLimit = 65;
  c.TagPanelWidth = 500;
  c.KeyColumnWidth = 90;
  c.Maximized = 1;
  WriteProfile(dir.Dir(), c);
  EXPECT_EQ(ReadAll(dir / "profile.txt"), ProfileText(c));

  TmyConfig back;
  // Without a loader the paths are still read into the record, though neither file exists.
  ASSERT_TRUE(ReadProfile(dir.Dir(), back, nullptr));
  EXPECT_EQ(back.TextFileName, c.TextFileName);
  EXPECT_EQ(back.TagFileName, c.TagFileName);
  // Comparing the two texts covers every written option at once. The delimiter character is not
  // part of the text and needs its own check.
  EXPECT_EQ(ProfileText(back), ProfileText(c));
  EXPECT_EQ(back.Delimiter, '+');
}

// The check against every accepted text came after the other keys: a profile written before it
// reads with it off, and a reader that predates it skips its line as this one skips a key it
// does not know, reading every other key as before.
TEST(ProfileKeys, TheCheckAgainstEveryTextReadsOffFromOlderProfilesAndIsSkippedByOlderReaders) {
  TmyConfig older;
  ASSERT_TRUE(ReadProfile(SCX_TEST_DATA "/profile_before_against_all/", older, nullptr));
  EXPECT_EQ(older.AgainstAll, 0);
  EXPECT_EQ(older.UniqueCheck, 1);
  EXPECT_EQ(older.UniqueLimit, 45);

  TmyConfig on;
  SetDefaultFields(on);
  EXPECT_EQ(on.AgainstAll, 0);
  on.AgainstAll = 1;
  const std::vector<std::string> lines = SplitLines(ProfileText(on));
  // The line comes last when the option is on, which lets the code below swap it for an unknown
  // key by replacing the last element.
  ASSERT_EQ(lines.back(), "17#1");
  TmyConfig read;
  ApplyProfileLines(lines, read, nullptr);
  EXPECT_EQ(ProfileText(read), ProfileText(on));
  // A key after it that this reader does not know, as 17# is unknown to an older one.
  std::vector<std::string> newer = lines;
  newer.back() = "18#1";
  // A known key after the unknown one proves that reading goes on past it.
  newer.push_back("9# 12");
  TmyConfig skipped;
  ApplyProfileLines(newer, skipped, nullptr);
  // Turns the first record into the expected result: the unknown key changed nothing, so
  // AgainstAll is off and only the limit differs from the defaults.
  on.AgainstAll = 0;
  on.UniqueLimit = 12;
  EXPECT_EQ(ProfileText(skipped), ProfileText(on));
}

// Find Synonyms with morphology: its key is written only when it is on, so a profile of a
// user who never turned it on reads the same in a version without it.
TEST(ProfileKeys, FindSynonymsWithMorphologyIsWrittenOnlyWhenOn) {
  TmyConfig c;
  SetDefaultFields(c);
  EXPECT_EQ(c.SynonymMorphology, 0);
  EXPECT_EQ(ProfileText(c).find("20#"), std::string::npos);
  c.SynonymMorphology = 1;
  const std::vector<std::string> lines = SplitLines(ProfileText(c));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "20#1"), lines.end());
  TmyConfig read;
  ApplyProfileLines(lines, read, nullptr);
  EXPECT_EQ(read.SynonymMorphology, 1);
}

TEST(ProfileSave, AFileThatCannotBeWrittenThrowsAndLeavesNoTrace) {
  TempDir dir;
  // A folder that already has the file's name makes the write fail, even for a user with full
  // rights.
  std::filesystem::create_directory(dir / "profile.txt");
  EXPECT_THROW(WriteProfile(dir.Dir(), TmyConfig()), AppError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "profile.txt"));
  // One entry, the folder itself, means that the failed write left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  // A missing target folder is an error as well; it is not created on the way.
  EXPECT_THROW(WriteProfile((dir / "missing").string() + "/", TmyConfig()), AppError);
}

}  // namespace

namespace {

// The documented option keys, with values other than their start values.
const std::vector<std::string> kDocumentedKeys = {"3# 1",   "5# 1", "6# 1",  "7# 2", "8# 1", "9# 33",
                                                  "10#400", "11#1", "12#77", "13#1", "14#0", "15#0"};

}  // namespace

TEST(ProfileFileEncoding, AProfileWithoutTheKeyReadsAsWindows1251) {
  TmyConfig c;
  c.FileEncoding = 1;
  // The field was set to 1 beforehand, so this shows that reading a profile does not reset it.
  // Windows-1251 comes from the record's start value, as the fresh record shows.
  ApplyProfileLines(kDocumentedKeys, c, nullptr);
  EXPECT_EQ(c.FileEncoding, 1) << "an absent key leaves the field as it was";
  TmyConfig fresh;
  ApplyProfileLines(kDocumentedKeys, fresh, nullptr);
  EXPECT_EQ(fresh.OutputEncoding(), TextEncoding::Cp1251);
  TmyConfig defaults;
  SetDefaultFields(defaults);
  EXPECT_EQ(defaults.OutputEncoding(), TextEncoding::Cp1251);
}

TEST(ProfileFileEncoding, WrittenAfterTheDocumentedKeysOnlyWhenUtf8) {
  TmyConfig c;
  ApplyProfileLines(kDocumentedKeys, c, nullptr);
  const std::string older = ProfileText(c);
  EXPECT_EQ(older.find("16#"), std::string::npos) << "the default leaves the file as earlier versions wrote it";
  c.FileEncoding = 1;
  // A reader that knows only the documented keys skips the last line as an unknown key
  // (ProfileLines.UnknownKeysAndShortLinesAreIgnored) and finds every other line unchanged.
  EXPECT_EQ(ProfileText(c), older + "16#1\r\n");
  TmyConfig back;
  ApplyProfileLines(SplitLines(ProfileText(c)), back, nullptr);
  EXPECT_EQ(back.OutputEncoding(), TextEncoding::Utf8);
  EXPECT_EQ(ProfileText(back), ProfileText(c));
}

TEST(ProfileFileEncoding, AnyLowByteButOneMeansWindows1251) {
  // The low byte decides: 256 gives 0 and -1 gives 255, and neither is 1. An unreadable value also
  // ends up as Windows-1251.
  for (const char* line : {"16#0", "16#2", "16#?", "16#-1", "16#256"}) {
    TmyConfig c;
    ApplyProfileLines({line}, c, nullptr);
    EXPECT_EQ(c.OutputEncoding(), TextEncoding::Cp1251) << line;
  }
  TmyConfig c;
  ApplyProfileLines({"16#1"}, c, nullptr);
  EXPECT_EQ(c.OutputEncoding(), TextEncoding::Utf8);
}

// The folders the dialogs last opened in: written only once one was used, so a profile of a
// user who never opened a dialog reads the same in a version without them; read back whole.
TEST(ProfileKeys, TheDialogsFoldersAreWrittenOnceUsedAndReadBack) {
  TmyConfig c;
  SetDefaultFields(c);
  const std::string before = ProfileText(c);
  EXPECT_EQ(before.find("31#"), std::string::npos);
  // Pointers to members let one loop set and compare all five folders.
  std::string TmyConfig::*folders[] = {&TmyConfig::TemplateFolder, &TmyConfig::TagFolder, &TmyConfig::VariantsFolder,
                                       &TmyConfig::ReportFolder, &TmyConfig::ThesaurusFolder};
  int n = 0;
  // The names end in 1 to 5, so two folders that shared or swapped their keys would come back
  // wrong. The space and the Cyrillic letters must survive the file too.
  for (auto folder : folders) c.*folder = "/home/u/папка " + std::to_string(++n);
  TempDir dir;
  WriteProfile(dir.Dir(), c);
  TmyConfig back;
  ASSERT_TRUE(ReadProfile(dir.Dir(), back, nullptr));
  for (auto folder : folders) EXPECT_EQ(back.*folder, c.*folder);
  EXPECT_EQ(ProfileText(back), ProfileText(c));
}
