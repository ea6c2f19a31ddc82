// SPDX-License-Identifier: MIT
// A loaded dictionary's entries view its blocks until they change: every change, copy, growth
// and removal must leave each entry reading what the file held, also after the dictionary the
// bytes came from is gone. Run under the address sanitizer, a view left dangling fails here.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Thesaurus.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "support/DictionaryEntries.h"
#include "support/TempDir.h"

namespace {

const fs::path kThesaurus = "/usr/share/mythes/th_ru_RU_v2.dat";

int32_t Int(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
  return static_cast<int32_t>(v);
}

void PutInt(std::string& bytes, size_t at, int32_t value) {
  for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * k) & 0xFF);
}

// Where record `position` starts, found by walking the file's layout.
size_t RecordAt(std::string_view bytes, int32_t position) {
  size_t at = TudDictionary::kHeaderSize;
  for (int32_t p = 0; p < position; ++p)
    at += TudDictionary::kRecordSize + 4 * static_cast<size_t>(Int(bytes, at + 264));
  return at;
}

// The Russian thesaurus imported and saved once: 31 thousand real entries and their links.
class LoadedDictionary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(fs::exists(kThesaurus)) << "install the Debian package mythes-ru (scripts/deps.sh)";
    TudDictionary imported;
    ImportThesaurus(imported, ReadFileBytes(kThesaurus));
    bytes_ = new std::string(imported.ToBytes());
    entries_ = new std::vector<EntrySnapshot>(Entries(imported));
  }
  static void TearDownTestSuite() {
    delete bytes_;
    delete entries_;
  }

  // Loaded from a copy of the bytes that is overwritten at once: nothing may view it.
  static TudDictionary Load() {
    std::string scratch = *bytes_;
    TudDictionary d;
    d.LoadFromBytes(scratch, "base.dic");
    scratch.assign(scratch.size(), '\x55');
    return d;
  }

  // An entry with at least three links, somewhere in the middle; with a text longer than the
  // entry holds in itself, when `longText`.
  static int32_t Linked(bool longText = false) {
    for (size_t p = entries_->size() / 2; p < entries_->size(); ++p)
      if ((*entries_)[p].links.size() >= 3 && (!longText || (*entries_)[p].text.size() > TudWord::kInlineText))
        return static_cast<int32_t>(p);
    return -1;
  }

  static std::string* bytes_;
  static std::vector<EntrySnapshot>* entries_;
};

std::string* LoadedDictionary::bytes_ = nullptr;
std::vector<EntrySnapshot>* LoadedDictionary::entries_ = nullptr;

TEST_F(LoadedDictionary, LoadsWhatWasSavedFromMemoryAndFromAFile) {
  ASSERT_GT(entries_->size(), 30000u);
  TudDictionary fromBytes = Load();
  EXPECT_EQ(Entries(fromBytes), *entries_);
  EXPECT_EQ(fromBytes.ToBytes(), *bytes_);

  TempDir dir;
  WriteFileAtomic(dir / "base.dic", *bytes_);
  TudDictionary fromFile;
  fromFile.LoadFromFile(dir / "base.dic");
  EXPECT_EQ(Entries(fromFile), *entries_);
  EXPECT_EQ(fromFile.ToBytes(), *bytes_);
}

// Each change to one loaded entry: the others keep their texts and links, and the saved file
// differs from the loaded one in that record alone, as the layout says it must.
TEST_F(LoadedDictionary, AChangedEntryLeavesTheOthersAndSavesAsExpected) {
  // A text held in the entry and one viewed in the blocks.
  for (const int32_t p : {Linked(), Linked(true)}) {
    ASSERT_GE(p, 0);
    SCOPED_TRACE(std::to_string(p) + ": " + (*entries_)[static_cast<size_t>(p)].text);
    const EntrySnapshot before = (*entries_)[static_cast<size_t>(p)];
    const size_t at = RecordAt(*bytes_, p);
    const size_t n = before.links.size();
    struct Row {
      const char* what;
      void (*change)(TudWord&);
      // The loaded file's bytes turned into the expected ones.
      std::function<void(std::string&)> expect;
    };
    const std::vector<Row> rows = {
        {"SetText", [](TudWord& w) { w.SetText(W("новый текст")); },
         [&](std::string& b) {
           const std::string t = W("новый текст");
           b[at + 4] = static_cast<char>(t.size());
           b.replace(at + 5, 255, t + std::string(255 - t.size(), '\0'));
         }},
        {"SetText to a long text", [](TudWord& w) { w.SetText(std::string(40, 'x')); },
         [&](std::string& b) {
           b[at + 4] = 40;
           b.replace(at + 5, 255, std::string(40, 'x') + std::string(215, '\0'));
         }},
        {"SetText to a part of its own text", [](TudWord& w) { w.SetText(w.Text().substr(1)); },
         [&](std::string& b) {
           const std::string t = before.text.substr(1);
           b[at + 4] = static_cast<char>(t.size());
           b.replace(at + 5, 255, t + std::string(255 - t.size(), '\0'));
         }},
        {"AddSynonym", [](TudWord& w) { w.AddSynonym(123456); },
         [&](std::string& b) {
           PutInt(b, at + 264, static_cast<int32_t>(n + 1));
           std::string id(4, '\0');
           PutInt(id, 0, 123456);
           b.insert(at + 268 + 4 * n, id);
         }},
        {"RemoveSynonym of the first link", [](TudWord& w) { w.RemoveSynonym(0); },
         [&](std::string& b) {
           PutInt(b, at + 264, static_cast<int32_t>(n - 1));
           PutInt(b, at + 268, before.links.back());
           b.erase(at + 268 + 4 * (n - 1), 4);
         }},
        {"SetSynonyms to a part of its own links", [](TudWord& w) { w.SetSynonyms(w.Synonyms().subspan(1)); },
         [&](std::string& b) {
           PutInt(b, at + 264, static_cast<int32_t>(n - 1));
           b.erase(at + 268, 4);
         }},
        {"SetSynonyms to its own links reversed",
         [](TudWord& w) {
           std::vector<int32_t> ids(w.Synonyms().rbegin(), w.Synonyms().rend());
           w.SetSynonyms(ids);
         },
         [&](std::string& b) {
           for (size_t k = 0; k < n; ++k) PutInt(b, at + 268 + 4 * k, before.links[n - 1 - k]);
         }},
    };
    for (const Row& r : rows) {
      TudDictionary d = Load();
      r.change(d.GetWord(p));
      std::string expected = *bytes_;
      r.expect(expected);
      EXPECT_EQ(d.ToBytes(), expected) << r.what;
      std::vector<EntrySnapshot> others = Entries(d);
      others.erase(others.begin() + p);
      std::vector<EntrySnapshot> loaded = *entries_;
      loaded.erase(loaded.begin() + p);
      EXPECT_EQ(others, loaded) << r.what;
      // Changed twice: the second change works on the entry's own copy.
      r.change(d.GetWord(p));
      TudDictionary reread;
      reread.LoadFromBytes(d.ToBytes(), "base.dic");
      EXPECT_EQ(Entries(reread), Entries(d)) << r.what;
    }
  }
}

TEST_F(LoadedDictionary, CopiesOutliveTheDictionaryTheyCameFrom) {
  const int32_t p = Linked();
  std::optional<TudWord> entry, longEntry;
  std::vector<TudWord> entries;
  {
    TudDictionary d = Load();
    entry = d.GetWord(p);
    longEntry = d.GetWord(Linked(true));
    TudWord assigned;
    assigned = d.GetWord(0);
    entries = {assigned, d.GetWord(1), d.GetWord(d.Count() - 1)};
  }
  EXPECT_EQ(Snap(*entry), (*entries_)[static_cast<size_t>(p)]);
  EXPECT_EQ(Snap(*longEntry), (*entries_)[static_cast<size_t>(Linked(true))]);
  EXPECT_EQ(Snap(entries[0]), entries_->front());
  EXPECT_EQ(Snap(entries[1]), (*entries_)[1]);
  EXPECT_EQ(Snap(entries[2]), entries_->back());

  // A copy of the whole dictionary shares the blocks and keeps them.
  std::optional<TudDictionary> whole;
  {
    TudDictionary d = Load();
    whole = d;
  }
  EXPECT_EQ(Entries(*whole), *entries_);
  EXPECT_EQ(whole->ToBytes(), *bytes_);
  // The copy changes and grows on its own.
  whole->GetWord(p).AddSynonym(7);
  whole->Add(TudWord(W("ещё")), true);
  EXPECT_EQ(whole->Count(), static_cast<int32_t>(entries_->size()) + 1);
  EXPECT_EQ(Snap(whole->GetWord(p)).links.back(), 7);
}

// A dictionary and its copy both load more after the copy: neither may write where the
// other's entries read.
TEST_F(LoadedDictionary, ADictionaryAndItsCopyLoadMoreApart) {
  TudDictionary original = Load();
  TudDictionary copy = original;
  TudDictionary assigned;
  assigned = original;
  TudDictionary small;
  small.Add(TudWord(W("кот")), true);
  small.Add(TudWord(W("пёс")), true);
  small.GetWord(0).AddSynonym(1);
  const std::string smallBytes = small.ToBytes();
  original.LoadFromBytes(smallBytes, "a.dic");
  copy.LoadFromBytes(*bytes_, "b.dic");
  assigned.LoadFromBytes(smallBytes, "c.dic");
  std::vector<EntrySnapshot> withSmall = *entries_;
  for (const EntrySnapshot& s : Entries(small)) withSmall.push_back(s);
  std::vector<EntrySnapshot> twice = *entries_;
  twice.insert(twice.end(), entries_->begin(), entries_->end());
  EXPECT_EQ(Entries(original), withSmall);
  EXPECT_EQ(Entries(copy), twice);
  EXPECT_EQ(Entries(assigned), withSmall);

  // Moved, the dictionary keeps its entries and loads more behind them.
  TudDictionary moved = std::move(original);
  moved.LoadFromBytes(smallBytes, "d.dic");
  for (const EntrySnapshot& s : Entries(small)) withSmall.push_back(s);
  EXPECT_EQ(Entries(moved), withSmall);
}

TEST_F(LoadedDictionary, AddAfterLoadingKeepsEveryLoadedEntry) {
  TudDictionary d = Load();
  const int32_t loaded = d.Count();
  // Far past the room reserved for the loaded entries: the list moves several times.
  for (int32_t i = 0; i < loaded; ++i) {
    const int32_t at = d.Add(TudWord("w" + std::to_string(i)), true);
    d.GetWord(at).AddSynonym(d.GetWord(i).Id());
  }
  std::vector<EntrySnapshot> all = Entries(d);
  std::vector<EntrySnapshot> first(all.begin(), all.begin() + loaded);
  EXPECT_EQ(first, *entries_);
  EXPECT_EQ(all.back().text, "w" + std::to_string(loaded - 1));
  EXPECT_EQ(all.back().links, std::vector<int32_t>{entries_->back().id});
  // The loaded records are saved as they were read, byte for byte.
  const std::string saved = d.ToBytes();
  EXPECT_EQ(saved.substr(12, bytes_->size() - 12), bytes_->substr(12));
  TudDictionary reread;
  reread.LoadFromBytes(saved, "base.dic");
  EXPECT_EQ(Entries(reread), all);
}

TEST_F(LoadedDictionary, DeleteKeepsTheOtherEntries) {
  TudDictionary d = Load();
  std::vector<EntrySnapshot> expected = *entries_;
  // From the back, the last entry and every 300th before it, then the first.
  for (int32_t p = d.Count() - 1; p >= 0; p -= 300) {
    d.Delete(p);
    expected.erase(expected.begin() + p);
  }
  d.Delete(0);
  expected.erase(expected.begin());
  EXPECT_EQ(Entries(d), expected);
  for (const EntrySnapshot& s : expected) {
    const TudWord* w = d.FindById(s.id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Snap(*w), s);
  }
}

}  // namespace
