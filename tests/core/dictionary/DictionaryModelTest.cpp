// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "core/dictionary/Dictionary.h"
#include "core/text/CodePage.h"

namespace {

// Checks how TudDictionary hands out ids and finds entries by id or by text, and how TudWord edits
// its links and text. The tests build small dictionaries in memory and read the results back
// through GetWord. Position and id are separate: a Delete moves later entries down, while their
// ids stay with them. Links hold ids, so they can outlive the entry they point to. Cyrillic
// literals go through W because entries hold Windows-1251 text.
TudDictionary Make(std::initializer_list<const char*> texts) {
  TudDictionary d;
  for (const char* t : texts) d.Add(TudWord(W(t)), true);
  return d;
}

std::vector<int32_t> Ids(const TudWord& w) { return {w.Synonyms().begin(), w.Synonyms().end()}; }

}  // namespace

TEST(DictionaryModel, NewIdsGrowAndAreNeverGivenOutAgain) {
  TudDictionary d = Make({"один", "два", "три"});
  EXPECT_EQ(d.Version(), 1);
  ASSERT_EQ(d.Count(), 3);
  EXPECT_EQ(d.GetWord(0).Id(), 0);
  EXPECT_EQ(d.GetWord(2).Id(), 2);
  EXPECT_EQ(d.NextId(), 3);
  // The argument is an id, not a position; the two still coincide here because nothing has been
  // deleted yet.
  d.GetWord(0).AddSynonym(1);

  d.Delete(1);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.GetWord(1).Text(), W("три"));
  EXPECT_EQ(d.FindById(1), nullptr);
  EXPECT_EQ(Ids(d.GetWord(0)), std::vector<int32_t>{1});  // the link to the deleted entry stays

  TudWord w(W("четыре"));
  w.AddSynonym(0);  // a user's add empties the links
  // Two entries remain, so the new one lands at position 2, but its id is 3, not the freed 1.
  // Reusing 1 would make the dangling link of entry 0 point to an unrelated word.
  int32_t p = d.Add(w, true);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(d.GetWord(p).Id(), 3);
  EXPECT_TRUE(d.GetWord(p).Synonyms().empty());
  EXPECT_EQ(d.NextId(), 4);
}

TEST(DictionaryModel, AddWithoutNewIdTakesTheEntryAsItIs) {
  TudDictionary d;
  TudWord w = TudWord::WithId(42, W("хлеб"), 7);
  w.AddSynonym(5);
  d.Add(w, false);
  EXPECT_EQ(d.GetWord(0).Id(), 42);
  EXPECT_EQ(d.GetWord(0).Morphology, 7);
  EXPECT_EQ(Ids(d.GetWord(0)), std::vector<int32_t>{5});
  // An entry that brings its own id does not move the counter, not even past 42.
  EXPECT_EQ(d.NextId(), 0);
}

TEST(DictionaryModel, FindByIdFollowsDeletionsAndReturnsTheFirstOfEqualIds) {
  TudDictionary d;
  for (int32_t id : {10, 11, 12, 11, 13}) d.Add(TudWord::WithId(id, std::to_string(id) + "x"), false);
  // Addresses are compared, because only they tell the two entries with id 11 apart.
  EXPECT_EQ(d.FindById(11), &d.GetWord(1));
  d.Delete(1);  // the first 11 goes: the second one is found now
  // The ids are now 10, 12, 11, 13 by position, so the lookup must follow both the removal and the
  // shift.
  EXPECT_EQ(d.FindById(11), &d.GetWord(2));
  EXPECT_EQ(d.FindById(13), &d.GetWord(3));
  d.Delete(0);
  d.Add(TudWord::WithId(10, "again"), false);
  EXPECT_EQ(d.FindById(10), &d.GetWord(3));
  EXPECT_EQ(d.FindById(12), &d.GetWord(0));
  EXPECT_EQ(d.FindById(99), nullptr);
}

// The fixed seed makes a failing step repeatable. About half the steps add, a sixth delete and a
// third look up, so lookups run between changes of every kind.
TEST(DictionaryModel, FindByIdAgreesWithAScanInPositionOrder) {
  std::mt19937 rng(7);
  TudDictionary d;
  auto scan = [&](int32_t id) -> const TudWord* {
    for (int32_t p = 0; p < d.Count(); ++p)
      if (d.GetWord(p).Id() == id) return &d.GetWord(p);
    return nullptr;
  };
  // Four of these lie outside the 0 to 3999 that the random ids cover; 1500 and 3000 lie inside,
  // so duplicates also come from both sources.
  const std::vector<int32_t> odd = {-1, -5000, 5000, 2000000000, 1500, 3000};
  for (int step = 0; step < 4000; ++step) {
    switch (rng() % 6) {
      case 0: d.Add(TudWord("n"), true); break;
      case 1: d.Add(TudWord::WithId(odd[rng() % odd.size()], "o"), false); break;
      case 2: d.Add(TudWord::WithId(static_cast<int32_t>(rng() % 4000), "r"), false); break;
      case 3:
        // The count check also keeps the modulo from dividing by zero.
        if (d.Count() > 0) d.Delete(static_cast<int32_t>(rng() % static_cast<uint32_t>(d.Count())));
        break;
      default: {
        const int32_t id = rng() % 2 ? odd[rng() % odd.size()] : static_cast<int32_t>(rng() % 4000);
        // Both sides give a null pointer for an absent id, so misses are checked as well as hits.
        ASSERT_EQ(d.FindById(id), scan(id)) << "step " << step << " id " << id;
      }
    }
  }
}

TEST(DictionaryModel, RemoveSynonymMovesTheLastLinkIntoPlace) {
  struct Row {
    std::vector<int32_t> before;
    int32_t index;
    std::vector<int32_t> after;
  };
  // Removing index 0 of 5, 7, 9 puts 9 in the hole and gives 9, 7. Link order is therefore not
  // kept, and an index held from before a removal may name another link.
  for (const Row& r :
       std::vector<Row>{{{5, 7, 9}, 0, {9, 7}}, {{5, 7, 9}, 1, {5, 9}}, {{5, 7, 9}, 2, {5, 7}}, {{5}, 0, {}}}) {
    TudWord w("x");
    w.SetSynonyms(r.before);
    w.RemoveSynonym(r.index);
    EXPECT_EQ(Ids(w), r.after) << "index " << r.index;
    EXPECT_EQ(w.SynonymCount(), static_cast<int32_t>(r.after.size()));
  }
}

TEST(DictionaryModel, AddSynonymAppendsEvenAnIdAlreadyThere) {
  TudWord w("x");
  EXPECT_EQ(w.AddSynonym(4), 0);
  EXPECT_EQ(w.AddSynonym(4), 1);
  EXPECT_EQ(Ids(w), (std::vector<int32_t>{4, 4}));
}

TEST(DictionaryModel, TextKeepsAtMost255CharactersAndRootEndsAtTheApostrophe) {
  TudWord w(std::string(300, 'a'));
  EXPECT_EQ(w.Text(), std::string(255, 'a'));
  // Exactly 255 characters is the longest text that passes uncut.
  w.SetText(std::string(255, 'b'));
  EXPECT_EQ(w.Text().size(), 255u);
  w.SetText(W("лопат'а"));
  EXPECT_EQ(w.Root(), W("лопат"));
  // With several apostrophes the first one decides.
  w.SetText(W("Ол'я'х"));
  EXPECT_EQ(w.Root(), W("Ол"));
  w.SetText(W("хлеб"));
  EXPECT_EQ(w.Root(), W("хлеб"));
  w.SetText("'a");
  EXPECT_EQ(w.Root(), "");
}

TEST(DictionaryModel, FindMatchesEntriesWhoseRootTheQueryContains) {
  // The roots are лопат, Лопата, the whole expression, two empty ones, ЛОП and кот. ЛОПАТОЙ
  // contains лопат and лоп but not лопата, which gives positions 0 and 5.
  TudDictionary d = Make({"лопат'а", "Лопата", "лопатами и вилами", "", "'ами", "ЛОП'ата", "кот"});
  struct Row {
    const char* query;
    std::vector<int32_t> positions;
  };
  for (const Row& r : std::vector<Row>{
           {"лопатами", {0, 1, 5}},  // roots лопат, лопата, лоп are contained; the reverse never counts
           {"ЛОПАТОЙ", {0, 5}},      // case is ignored on both sides
           {"лоп", {5}},
           {"", {}},
           {"ами", {}},  // an empty root is never found
           {"кошка", {}},
           {"кот и лопата", {0, 1, 5, 6}},
       }) {
    std::vector<std::string> texts{"kept"};
    TudIntList found;
    found.Add(77);  // FindAll leaves a list untouched when nothing matches
    d.FindAll(W(r.query), texts, found);
    if (r.positions.empty()) {
      EXPECT_EQ(found.Items, std::vector<int32_t>{77}) << r.query;
      EXPECT_EQ(texts.size(), 1u);
      EXPECT_EQ(d.Find(W(r.query)), -1);
      continue;
    }
    // The 77 is gone: a match replaces the positions, while the texts are appended behind "kept",
    // hence the i + 1 below.
    EXPECT_EQ(found.Items, r.positions) << r.query;
    ASSERT_EQ(texts.size(), r.positions.size() + 1);
    for (size_t i = 0; i < r.positions.size(); ++i) EXPECT_EQ(texts[i + 1], d.GetWord(r.positions[i]).Text());
    EXPECT_EQ(d.Find(W(r.query)), r.positions.front());
  }
  // The matches at 0 and 1 lie before the start and are passed over; the search does not wrap
  // round to them either.
  EXPECT_EQ(d.FindFrom(2, W("лопатами")), 5);
  EXPECT_EQ(d.FindFrom(6, W("лопатами")), -1);
}

TEST(DictionaryModel, FindFollowsAnEditedText) {
  TudDictionary d = Make({"кот"});
  // The edit goes through the reference from GetWord, with no call that tells the dictionary, yet
  // the next Find must see the new text.
  d.GetWord(0).SetText(W("пёс"));
  EXPECT_EQ(d.Find(W("кот")), -1);
  EXPECT_EQ(d.Find(W("ПЁСИК")), 0);
}

TEST(DictionaryModel, SynonymsTextLeavesOutLinksToMissingEntries) {
  TudDictionary d;
  for (int i = 0; i < 5; ++i) d.Add(TudWord("w" + std::to_string(i)), true);
  TudWord& w = d.GetWord(0);
  EXPECT_EQ(d.SynonymsText(w, '&'), "");
  for (int32_t id : {3, 99, 4}) w.AddSynonym(id);
  // Id 99 has no entry and leaves no empty slot between the delimiters.
  EXPECT_EQ(d.SynonymsText(w, '&'), "w3&w4");
  EXPECT_EQ(d.SynonymsText(w, ','), "w3,w4");
  EXPECT_EQ(d.Variants(w), "w0&w3&w4");
}
