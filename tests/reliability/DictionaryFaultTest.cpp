// SPDX-License-Identifier: MIT
// A dictionary of a million entries: saved, read back and searched without trouble.
#include <gtest/gtest.h>

#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

namespace {

TEST(DictionaryBigInput, AMillionEntriesSaveLoadAndSearch) {
  constexpr int32_t kEntries = 1'000'000;
  TempDir dir;
  {
    TudDictionary d;
    for (int32_t i = 0; i < kEntries; ++i) d.Add(TudWord("w" + std::to_string(i)), true);
    for (int32_t i = 0; i < kEntries; i += 1000) d.GetWord(i).AddSynonym(i + 1);
    d.SaveToFile(dir / "base.dic");
  }
  TudDictionary d;
  d.LoadFromFile(dir / "base.dic");
  ASSERT_EQ(d.Count(), kEntries);
  EXPECT_EQ(d.NextId(), kEntries);
  EXPECT_EQ(d.GetWord(kEntries - 1).Text(), "w999999");
  EXPECT_EQ(d.Find("w999999"), 9);  // "w9" is the first root inside the query
  EXPECT_EQ(d.FindById(kEntries - 1)->Text(), "w999999");

  std::string text = "w0 and w1000, w5 w999000.";
  TagStore tags;
  EXPECT_EQ(FindSynonyms(text, tags, d, '$'), 3);
  EXPECT_EQ(text, "$w0_0 and $w1000_1000, w5 $w999000_999000.");
}

}  // namespace
