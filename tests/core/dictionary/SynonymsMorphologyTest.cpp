// SPDX-License-Identifier: MIT
// Find Synonyms with morphology, on the installed data (skipped without it).
#include <gtest/gtest.h>

#include "core/dictionary/Synonyms.h"
#include "core/morphology/SharedMorphology.h"
#include "core/settings/Locations.h"
#include "core/text/CodePage.h"

namespace {

// Runs FindSynonyms with morphology over short texts and checks both the rewritten text and the
// tag lines it leaves. Data fetches the shared morphology, and a null result skips the test
// instead of failing it. For each Case, Make builds the dictionary, then the call changes the text
// in place and fills an empty TagStore. Dictionary entries are converted with W, while the text
// and the expected results stay in UTF-8.
const Morphology* Data() {
  return SharedMorphology(Locations::Portable("/nonexistent/").MorphologyFolders()).morphology;
}

// Entries by text; each of `links` pairs links the first to the second.
TudDictionary Make(const std::vector<std::pair<const char*, int>>& entries,
                   const std::vector<std::pair<int, int>>& links) {
  TudDictionary d;
  for (auto [text, kind] : entries) d.Add(TudWord(W(text), kind), true);
  // Links are given as positions and stored as ids, so all entries must be added first.
  for (auto [from, to] : links) d.GetWord(from).AddSynonym(d.GetWord(to).Id());
  return d;
}

// The int beside each entry text is the kind handed to TudWord, and the links index into entries.
// The number ending a marker or tag name is the position of the entry that matched.
struct Case {
  const char* what;
  std::vector<std::pair<const char*, int>> entries;
  std::vector<std::pair<int, int>> links;
  const char* text;
  const char* marked;
  std::vector<const char*> tags;
};

}  // namespace

class FindSynonymsWithMorphology : public ::testing::TestWithParam<Case> {};

TEST_P(FindSynonymsWithMorphology, MarksEveryFormWithSynonymsInThatForm) {
  if (!Data()) GTEST_SKIP() << "the morphology data is not installed";
  const Case& c = GetParam();
  TudDictionary d = Make(c.entries, c.links);
  TagStore tags;
  std::string text = std::string(c.text);
  FindSynonyms(text, tags, d, '$', *Data());
  EXPECT_EQ(text, c.marked) << c.what;
  std::vector<std::string> expected;
  for (const char* t : c.tags) expected.push_back(t);
  // Whole lists are compared, so the order of the tags counts as well as their content.
  EXPECT_EQ(tags.Lines(), expected) << c.what;
}

// In the стекло case entry 1, стечь, takes the word although entry 0 is spelled exactly like it,
// and its synonym follows as стекало. In the expression case the tags do not follow the text:
// хлебом stands before лопат'а there, but its tag comes after, because expressions and apostrophe
// entries are handled first. Entry 3 leaves two tags in that case, лопат_а_3 and лопатой_3, since
// each marked form has its own name.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, FindSynonymsWithMorphology,
    ::testing::Values(Case{"each form its own tag; the first variant is the occurrence",
                           {{"хлеб", 0}, {"батон", 0}, {"булка", 0}},
                           {{0, 1}, {0, 2}},
                           "Хлеб, хлеба и хлебом.",
                           "$Хлеб_0, $хлеба_0 и $хлебом_0.",
                           {"хлеб_0|||1|||хлеб&батон&булка", "хлеба_0|||1|||хлеба&батона&булки",
                            "хлебом_0|||1|||хлебом&батоном&булкой"}},
                      Case{"a synonym that cannot take the form is left out; none left, nothing marked",
                           {{"стол", 0}, {"ножницы", 0}, {"столик", 0}, {"ветер", 0}, {"быстро", 0}},
                           {{0, 1}, {0, 2}, {3, 4}},
                           "столом ветром",
                           "$столом_0 ветром",
                           {"столом_0|||1|||столом&столиком"}},
                      Case{"the entry's kind limits the readings: стекло as a noun, not as a verb",
                           {{"стекло", 2}, {"стечь", 2}, {"стекать", 0}, {"окно", 0}},
                           {{0, 3}, {1, 2}},
                           "стекло",
                           "$стекло_1",
                           {"стекло_1|||1|||стекло&стекало"}},
                      Case{"expressions and apostrophe entries are marked first, as without morphology",
                           {{"белый хлеб", 0}, {"хлеб", 0}, {"батон", 0}, {"лопат'а", 0}, {"заступ", 0}},
                           {{0, 2}, {1, 2}, {3, 4}},
                           "белый хлеб, хлебом, лопат'а, лопатой",
                           "$белый_хлеб_0, $хлебом_1, $лопат_а_3, $лопатой_3",
                           {"белый_хлеб_0|||1|||белый хлеб&батон", "лопат_а_3|||1|||лопат'а&заступ",
                            "хлебом_1|||1|||хлебом&батоном", "лопатой_3|||1|||лопатой&заступом"}},
                      Case{"capitals, a marker that would not end, an existing macro: left as they are",
                           {{"хлеб", 0}, {"батон", 0}},
                           {{0, 1}},
                           "ХЛЕБА хлеба\xC2\xA0 $хлеба «хлеба»",
                           "ХЛЕБА хлеба\xC2\xA0 $хлеба «хлеба»",
                           {}}));
