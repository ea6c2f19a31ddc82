// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "core/dictionary/Dictionary.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/DictionaryEntries.h"
#include "support/TempDir.h"

namespace {

const fs::path kData = SCX_TEST_DATA;

}  // namespace

TEST(DictionaryFile, ReadsTheKnownLayoutAndWritesItBackByteForByte) {
  const std::string bytes = ReadAll(kData / "dict_two_entries.dic");
  TudDictionary d;
  d.LoadFromFile(kData / "dict_two_entries.dic");
  EXPECT_EQ(d.NextId(), 5);
  EXPECT_EQ(Entries(d), (std::vector<EntrySnapshot>{{3, W("хлеб"), 1, {4}}, {4, W("Белый хлеб"), 0, {3, 99}}}));
  EXPECT_EQ(d.ToBytes(), bytes);

  TempDir dir;
  d.SaveToFile(dir / "base.dic");
  EXPECT_EQ(ReadAll(dir / "base.dic"), bytes);
}

TEST(DictionaryFile, AnyFormatNumberAndTheBytesBehindTheTextAreIgnored) {
  TudDictionary a, b;
  a.LoadFromFile(kData / "dict_version_7_padding_garbage.dic");
  b.LoadFromFile(kData / "dict_two_entries.dic");
  EXPECT_EQ(Entries(a), Entries(b));
  EXPECT_EQ(a.NextId(), b.NextId());
  // Written back, the file says 1 and pads with zeros.
  EXPECT_EQ(a.ToBytes(), ReadAll(kData / "dict_two_entries.dic"));
}

TEST(DictionaryFile, SaveAndLoadKeepEverything) {
  TudDictionary d;
  d.Add(TudWord(std::string(255, 'z'), 3), true);
  d.Add(TudWord(std::string(300, 'y'), 2), true);  // cut to 255
  d.Add(TudWord("", 0), true);
  d.Add(TudWord(W("Ол'я"), 9), true);  // a kind outside 0-3 is kept
  d.Add(TudWord::WithId(-7, "neg", -1), false);
  d.GetWord(0).AddSynonym(1);
  d.GetWord(0).AddSynonym(1);
  d.GetWord(0).AddSynonym(0);
  d.GetWord(3).AddSynonym(1000);
  d.GetWord(4).AddSynonym(-7);
  d.Delete(2);

  TempDir dir;
  d.SaveToFile(dir / "base.dic");
  const std::string bytes = ReadAll(dir / "base.dic");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(bytes.size(), 12 + 4 * 268 + 4 * (3 + 1 + 1));

  TudDictionary back;
  back.LoadFromFile(dir / "base.dic");
  EXPECT_EQ(Entries(back), Entries(d));
  EXPECT_EQ(back.NextId(), 4);
  EXPECT_EQ(back.GetWord(1).Text(), std::string(255, 'y'));
}

TEST(DictionaryFile, LoadingAppendsToTheEntriesAlreadyThere) {
  TudDictionary d;
  d.Add(TudWord("first"), true);
  d.LoadFromFile(kData / "dict_two_entries.dic");
  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(d.GetWord(0).Text(), "first");
  EXPECT_EQ(d.NextId(), 5);
  EXPECT_EQ(d.FindById(4), &d.GetWord(2));
}

TEST(DictionaryFile, AMissingFileLoadsNothingAndSaysNothing) {
  TempDir dir;
  TudDictionary d;
  EXPECT_NO_THROW(d.LoadFromFile(dir / "base.dic"));
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.NextId(), 0);
}

// A damaged or short file never crashes nor allocates for a count it cannot hold: the load
// stops with an error and keeps what was read completely before it.
TEST(DictionaryFile, DamagedFilesKeepWhatWasReadBeforeTheDamage) {
  struct Row {
    const char* file;
    std::vector<const char*> texts;
    int32_t nextId;
    bool error;
  };
  for (const Row& r : std::vector<Row>{
           {"dict_cut_in_third_record.dic", {"один", "два"}, 9, true},
           {"dict_cut_in_links.dic", {}, 2, true},
           {"dict_word_count_huge.dic", {"один"}, 1, true},
           {"dict_synonym_count_huge.dic", {"один"}, 2, true},
           {"dict_synonym_count_negative.dic", {"один", "два"}, 2, false},
           // "No entries" with a record behind it is no empty dictionary.
           {"dict_word_count_negative.dic", {}, 4, true},
           {"dict_header_short.dic", {}, 0, true},
           {"dict_word_count_zero_with_records.dic", {}, 2, true},
           // A count below the records that follow: the counted ones load, the rest is damage.
           {"dict_count_below_records.dic", {"хлеб"}, 5, true},
           // Bytes behind the last record that make no whole record are ignored.
           {"dict_trailing_bytes_no_record.dic", {"хлеб", "Белый хлеб"}, 5, false},
           // A Russian text: its header reads as a negative count with the rest behind it.
           {"dict_russian_text_not_a_dictionary.txt", {}, static_cast<int32_t>(0xE0E720EEu), true},
       }) {
    TudDictionary d;
    bool threw = false;
    try {
      d.LoadFromFile(kData / r.file);
    } catch (const AppError& e) {
      threw = true;
      EXPECT_NE(std::string(e.what()).find(r.file), std::string::npos) << e.what();
    }
    EXPECT_EQ(threw, r.error) << r.file;
    EXPECT_EQ(d.NextId(), r.nextId) << r.file;
    ASSERT_EQ(d.Count(), static_cast<int32_t>(r.texts.size())) << r.file;
    for (size_t i = 0; i < r.texts.size(); ++i) EXPECT_EQ(d.GetWord(static_cast<int32_t>(i)).Text(), W(r.texts[i]));
  }
}

TEST(DictionaryFile, ANegativeLinkCountReadsNoIds) {
  TudDictionary d;
  d.LoadFromFile(kData / "dict_synonym_count_negative.dic");
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d.GetWord(0).SynonymCount(), 0);
  EXPECT_EQ(Entries(d)[1].links, std::vector<int32_t>{0});
}

TEST(DictionaryFile, EveryCutOfAFileLoadsWithoutCrashing) {
  const std::string bytes = ReadAll(kData / "dict_two_entries.dic");
  for (size_t n = 0; n < bytes.size(); ++n) {
    TudDictionary d;
    EXPECT_THROW(d.LoadFromBytes(std::string_view(bytes).substr(0, n), "cut.dic"), AppError) << n;
    EXPECT_EQ(d.Count(), n >= 12 + 272 ? 1 : 0) << n;
  }
}

TEST(DictionaryFile, CorruptedBytesEitherLoadOrGiveTheDamagedFileError) {
  const std::string good = ReadAll(kData / "dict_two_entries.dic");
  std::mt19937 rng(3);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    if (rng() % 3 == 0) bytes.resize(rng() % bytes.size());
    TudDictionary d;
    try {
      d.LoadFromBytes(bytes, "corrupt.dic");
    } catch (const AppError&) {
    }
    EXPECT_LE(d.Count(), 2) << round;
    for (int32_t p = 0; p < d.Count(); ++p) EXPECT_LE(d.GetWord(p).Text().size(), 255u);
  }
}

TEST(DictionaryFile, AFailedSaveReportsTheErrorAndLeavesTheOldFile) {
  TempDir dir;
  TudDictionary d;
  d.Add(TudWord("a"), true);
  EXPECT_THROW(d.SaveToFile(dir / "missing" / "base.dic"), AppError);

  // base.dic is a folder here: the rename fails and nothing in it is touched.
  fs::create_directory(dir / "base.dic");
  dir.Write("base.dic/keep", "x");
  EXPECT_THROW(d.SaveToFile(dir / "base.dic"), AppError);
  EXPECT_EQ(ReadAll(dir / "base.dic" / "keep"), "x");
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename(), "base.dic") << "left behind: " << e.path();
}

// NextId read from a file lower than an id in it would give that id out again.
TEST(DictionaryFile, NextIdEndsAboveEveryIdLoaded) {
  struct Row {
    const char* file;
    int32_t nextId;
    bool error;
  } rows[] = {
      {"dict_two_entries.dic", 5, false},  // the file's own value where it is right
      {"dict_next_id_below_ids.dic", 6, false},
      {"dict_next_id_below_ids_cut.dic", 10, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    TudDictionary d;
    bool threw = false;
    try {
      d.LoadFromFile(kData / r.file);
    } catch (const AppError&) {
      threw = true;
    }
    EXPECT_EQ(threw, r.error);
    EXPECT_EQ(d.NextId(), r.nextId);
    // New entries get ids no entry has.
    std::set<int32_t> ids;
    for (int32_t p = 0; p < d.Count(); ++p) ids.insert(d.GetWord(p).Id());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ids.insert(d.GetWord(d.Add(TudWord("new"), true)).Id()).second);
  }
}

// When ids run out, every new entry would get the last one and links would name the wrong
// word: the add is refused and the dictionary stays as it was.
TEST(DictionaryFile, NoEntryIsAddedOnceTheIdsRunOut) {
  const std::string good = ReadAll(kData / "dict_two_entries.dic");
  const std::string maxId("\xff\xff\xff\x7f", 4);
  struct Row {
    const char* name;
    size_t at;  // where INT32_MAX goes: NextId, or the second entry's id
  } rows[] = {{"NextId at the last int32", 4}, {"an entry with the last int32 as its id", 12 + 272}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string bytes = good;
    bytes.replace(r.at, 4, maxId);
    TudDictionary d;
    d.LoadFromBytes(bytes, "max.dic");
    EXPECT_EQ(d.IdsLeft(), 0);
    const std::string before = d.ToBytes();
    try {
      d.Add(TudWord(W("последнее")), true);
      ADD_FAILURE() << "an entry was added without an id of its own";
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
    EXPECT_EQ(d.ToBytes(), before);
    // An entry with its own id, as the file reader adds them, still goes in.
    d.Add(TudWord::WithId(1, "x"), false);
    EXPECT_EQ(d.Count(), 3);
  }
  // One id short of the end: exactly one more entry, then none.
  std::string bytes = good;
  bytes.replace(4, 4, std::string("\xfe\xff\xff\x7f", 4));
  TudDictionary d;
  d.LoadFromBytes(bytes, "near.dic");
  EXPECT_EQ(d.GetWord(d.Add(TudWord("a"), true)).Id(), INT32_MAX - 1);
  EXPECT_THROW(d.Add(TudWord("b"), true), AppError);
  EXPECT_EQ(d.Count(), 3);
}

// A file that did not load whole still holds what was not read: the first save over it moves
// it aside instead of replacing it with the little that was read.
TEST(DictionaryFile, AFileThatDidNotLoadWholeIsKeptBeforeTheFirstSaveOverIt) {
  struct Row {
    const char* file;
    bool link;           // base.dic is a link to the damaged file
    bool damagedExists;  // a base.dic.damaged from before is there
  } rows[] = {
      {"dict_cut_in_third_record.dic", false, false},
      {"dict_word_count_negative.dic", false, false},
      {"dict_russian_text_not_a_dictionary.txt", false, false},
      {"dict_cut_in_third_record.dic", true, false},
      {"dict_cut_in_third_record.dic", false, true},
      {"dict_count_below_records.dic", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + (r.link ? ", through a link" : "") + (r.damagedExists ? ", kept before" : ""));
    TempDir dir;
    const std::string old = ReadAll(kData / r.file);
    const fs::path file = r.link ? dir / "real/base.dic" : dir / "base.dic";
    dir.Write(file.lexically_relative(dir.Path()).string(), old);
    if (r.link) fs::create_symlink(file, dir / "base.dic");
    if (r.damagedExists) dir.Write("base.dic.damaged", "from before");
    const fs::path kept = file.string() + (r.damagedExists ? ".damaged.2" : ".damaged");

    TudDictionary d;
    EXPECT_THROW(d.LoadFromFile(dir / "base.dic"), AppError);
    ASSERT_TRUE(d.UnreadFile().has_value());
    EXPECT_EQ(TudDictionary::DamagedCopyName(*d.UnreadFile()), kept);
    d.Add(TudWord(W("новое")), true);
    d.SaveToFile(dir / "base.dic");
    EXPECT_EQ(ReadAll(kept), old);
    if (r.damagedExists) {
      EXPECT_EQ(ReadAll(dir / "base.dic.damaged"), "from before");
    }
    EXPECT_EQ(r.link, fs::is_symlink(dir / "base.dic"));
    TudDictionary back;
    back.LoadFromFile(dir / "base.dic");
    EXPECT_EQ(Entries(back), Entries(d));

    // Only the first save moves it: the file in place now is the dictionary's own.
    d.SaveToFile(dir / "base.dic");
    EXPECT_FALSE(d.UnreadFile().has_value());
    int damaged = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      damaged += e.path().filename().string().find(".damaged") != std::string::npos;
    EXPECT_EQ(damaged, r.damagedExists ? 2 : 1);
  }
}

TEST(DictionaryFile, ASaveElsewhereLeavesTheDamagedFileForTheSaveOverIt) {
  TempDir dir;
  dir.Write("base.dic", ReadAll(kData / "dict_cut_in_links.dic"));
  TudDictionary d;
  EXPECT_THROW(d.LoadFromFile(dir / "base.dic"), AppError);
  d.SaveToFile(dir / "copy.dic");
  EXPECT_FALSE(fs::exists(dir / "base.dic.damaged"));
  EXPECT_TRUE(d.UnreadFile().has_value());
  d.SaveToFile(dir / "base.dic");
  EXPECT_EQ(ReadAll(dir / "base.dic.damaged"), ReadAll(kData / "dict_cut_in_links.dic"));
}
