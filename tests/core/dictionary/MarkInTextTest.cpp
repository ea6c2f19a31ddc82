// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "baseline/LiteralSynonyms.h"
#include "core/dictionary/Dictionary.h"
#include "core/text/CodePage.h"

namespace {

// Positions 0-4 are fillers, 5 is the entry under test, 6 and 7 its synonyms.
TudDictionary WithEntryAt5(const std::string& text, bool linked = true) {
  TudDictionary d;
  for (int i = 0; i < 5; ++i) d.Add(TudWord("filler" + std::to_string(i)), true);
  d.Add(TudWord(text), true);
  d.Add(TudWord(W("батон")), true);
  d.Add(TudWord(W("булка")), true);
  if (linked) {
    d.GetWord(5).AddSynonym(d.GetWord(6).Id());
    d.GetWord(5).AddSynonym(d.GetWord(7).Id());
  }
  return d;
}

struct Case {
  const char* entry;
  const char* text;
  char delimiter;
  const char* marked;  // the text afterwards
  bool any;            // whether a variants string comes back
};

}  // namespace

class MarkInTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(MarkInTextCases, MarksFreeStandingOccurrences) {
  const Case& c = GetParam();
  TudDictionary d = WithEntryAt5(W(c.entry));
  std::string text = W(c.text);
  std::string literal = text;
  std::string variants = d.MarkInText(5, text, c.delimiter);
  EXPECT_EQ(cp1251::ToUtf8(text), c.marked);
  EXPECT_EQ(variants, c.any ? W(c.entry) + W("&батон&булка") : "");
  // The literal reading gives the same.
  EXPECT_EQ(LiteralMarkInText(d, 5, literal, c.delimiter), variants);
  EXPECT_EQ(literal, text);
}

INSTANTIATE_TEST_SUITE_P(
    Dictionary, MarkInTextCases,
    ::testing::Values(
        Case{"хлеб", "Свежий хлеб и Хлеб.", '$', "Свежий $хлеб_5 и $Хлеб_5.", true},
        Case{"хлеб", "хлебный хлебхлеб ххлеб", '$', "хлебный хлебхлеб ххлеб", false},
        Case{"хлеб", "$хлеб и $хлеб_5", '$', "$хлеб и $хлеб_5", false},
        Case{"хлеб", "свежий хлеб", '$', "свежий $хлеб_5", true}, Case{"хлеб", "хлеб-соль", '$', "$хлеб_5-соль", true},
        Case{"хлеб", "хлеб", '$', "$хлеб_5", true}, Case{"хлеб", "ХЛЕБ!", '$', "$ХЛЕБ_5!", true},
        Case{"хлеб", "хлеб\r\nхлеб\r\n", '$', "$хлеб_5\r\n$хлеб_5\r\n", true},
        Case{"хлеб", "хлеб", '%', "%хлеб_5", true}, Case{"хлеб", "$хлеб", '%', "$%хлеб_5", true},
        Case{"хлеб", "%хлеб", '%', "%хлеб", false}, Case{"лопат'а", "лопата", '$', "лопата", false},
        Case{"лопат'а", "лопат'а", '$', "$лопат_а_5", true},
        // A character that would end the macro name is written as "_", so the macro reads whole;
        // the occurrence keeps its letter case.
        Case{"белый хлеб", "белый хлеб,белый  хлеб", '$', "$белый_хлеб_5,белый  хлеб", true},
        Case{"может быть", "Может быть, да", '$', "$Может_быть_5, да", true},
        Case{"тем не менее", "а тем не  менее тем не менее", '%', "а тем не  менее %тем_не_менее_5", true},
        // The search resumes one character after an occurrence's start, so overlapping ones count.
        Case{"ха-ха", "xха-ха-ха", '$', "xха-$ха_ха_5", true}, Case{"ха-ха", "ха-ха-ха", '$', "$ха_ха_5-ха", true},
        Case{"-то", "кто-то кто -то", '$', "кто-то кто $_то_5", true},
        Case{"хлеб.", "хлеб.хлеб.", '$', "хлеб.$хлеб__5", true},
        // A marker must end where the occurrence ends: after a character that is no word
        // character but ends no macro name either (a no-break space, "»", a tab) the name would
        // read on into the text, so that occurrence stays unmarked.
        Case{"глава",
             "см. Глава\xC2\xA0"
             "7, глава.",
             '$',
             "см. Глава\xC2\xA0"
             "7, $глава_5.",
             true},
        Case{"связь", "«Обратная связь» и связь", '$', "«Обратная связь» и $связь_5", true},
        Case{"хлеб", "хлеб\tхлеб", '$', "хлеб\t$хлеб_5", true}, Case{"хлеб", "хлеб»", '$', "хлеб»", false},
        Case{"белый хлеб", "белый хлеб№", '$', "белый хлеб№", false}, Case{"", "что угодно", '$', "что угодно", false},
        Case{"хлеб", "", '$', "", false}));

TEST(MarkInText, AnEntryWithoutLinksIsNeverMarked) {
  TudDictionary d = WithEntryAt5(W("хлеб"), false);
  std::string text = W("хлеб хлеб хлеб");
  EXPECT_EQ(d.MarkInText(5, text, '$'), "");
  EXPECT_EQ(text, W("хлеб хлеб хлеб"));
}

TEST(MarkInText, LinksToMissingEntriesAreLeftOutOfTheVariants) {
  TudDictionary d = WithEntryAt5(W("хлеб"), false);
  d.GetWord(5).AddSynonym(1000);
  std::string text = W("хлеб");
  EXPECT_EQ(d.MarkInText(5, text, '$'), W("хлеб"));
  EXPECT_EQ(text, W("$хлеб_5"));
  d.GetWord(5).AddSynonym(d.GetWord(7).Id());
  d.GetWord(5).AddSynonym(1001);
  text = W("хлеб");
  EXPECT_EQ(d.MarkInText(5, text, '$'), W("хлеб&булка"));
}

TEST(MarkInText, TheMarkerCarriesThePositionAtTheTimeOfTheCall) {
  TudDictionary d = WithEntryAt5(W("хлеб"));
  d.Delete(0);
  std::string text = W("хлеб");
  EXPECT_EQ(d.MarkInText(4, text, '$'), W("хлеб&батон&булка"));
  EXPECT_EQ(text, W("$хлеб_4"));
}
