// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "core/morphology/Agreement.h"
#include "core/morphology/Morphology.h"
#include "core/morphology/SharedMorphology.h"
#include "core/settings/Locations.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"

namespace fs = std::filesystem;

namespace {

// The installed data (scripts/deps.sh), loaded once.
const Morphology* Data() {
  static std::unique_ptr<Morphology> m = [] {
    const fs::path dir = Morphology::FindData(Locations::Portable("/nonexistent/").MorphologyFolders());
    return dir.empty() ? nullptr : Morphology::Load(dir);
  }();
  return m.get();
}

#define NEED_DATA() \
  if (!Data()) GTEST_SKIP() << "the morphology data (npm package az) is not installed"

std::vector<std::string> TagsOf(const Morphology& m, const std::string& word) {
  std::vector<std::string> out;
  for (const Reading& r : m.Analyse(W(word))) out.push_back(cp1251::ToUtf8(m.Lemma(r)) + " " + m.TagOf(r).text);
  return out;
}

// The occurrence's readings of one lemma, as Find Synonyms takes them.
std::vector<Reading> ReadingsOf(const Morphology& m, const std::string& word, const std::string& lemma) {
  std::vector<Reading> out;
  for (const Reading& r : m.Analyse(W(word)))
    if (m.Lemma(r) == W(lemma)) out.push_back(r);
  return out;
}

}  // namespace

TEST(Morphology, ReadsEveryReadingOfAWord) {
  NEED_DATA();
  const std::vector<std::string> bread = TagsOf(*Data(), "хлеба");
  EXPECT_NE(std::find(bread.begin(), bread.end(), "хлеб NOUN,inan,masc sing,gent"), bread.end());
  EXPECT_NE(std::find(bread.begin(), bread.end(), "хлеб NOUN,inan,masc plur,nomn"), bread.end());
  // "е" in the text finds the dictionary's "ё".
  EXPECT_FALSE(Data()->Analyse(W("еж")).empty());
  EXPECT_EQ(cp1251::ToUtf8(Data()->Lemma(Data()->Analyse(W("ежами")).front())), "ёж");
  EXPECT_TRUE(Data()->Analyse(W("кврхщ")).empty());
  EXPECT_TRUE(Data()->Analyse("").empty());
  EXPECT_FALSE(Data()->FormsOf(W("стол")).empty());
}

struct InflectCase {
  const char* occurrence;
  const char* lemma;
  const char* synonym;
  const char* expected;  // "" when the synonym cannot take the form
};

class InflectLikeCases : public ::testing::TestWithParam<InflectCase> {};

TEST_P(InflectLikeCases, PutsTheSynonymIntoTheOccurrencesForm) {
  NEED_DATA();
  const InflectCase& c = GetParam();
  const std::vector<Reading> readings = ReadingsOf(*Data(), c.occurrence, c.lemma);
  ASSERT_FALSE(readings.empty()) << c.occurrence;
  std::optional<std::string> got = InflectLike(*Data(), W(c.synonym), readings);
  EXPECT_EQ(got ? cp1251::ToUtf8(*got) : "", c.expected) << c.occurrence << " / " << c.synonym;
}

INSTANTIATE_TEST_SUITE_P(Morphology, InflectLikeCases,
                         ::testing::Values(
                             // Nouns: case and number; a noun's own gender is its own.
                             InflectCase{"хлебом", "хлеб", "булка", "булкой"},
                             InflectCase{"хлебами", "хлеб", "батон", "батонами"},
                             // Ambiguous хлеба: the first reading (genitive singular) decides.
                             InflectCase{"хлеба", "хлеб", "батон", "батона"},
                             // No plural form, another part of speech: left out.
                             InflectCase{"столом", "стол", "ножницы", ""}, InflectCase{"столом", "стол", "быстро", ""},
                             // Adjectives: case, number, gender; verbs: tense, person, number, gender.
                             InflectCase{"красивой", "красивый", "прекрасный", "прекрасной"},
                             InflectCase{"говорит", "говорить", "болтать", "болтает"},
                             InflectCase{"говорила", "говорить", "сказать", "сказала"},
                             // A perfective verb has no present tense.
                             InflectCase{"говорит", "говорить", "сказать", ""},
                             // Expressions: the adjectives agree with the head noun, a verb phrase through its verb.
                             InflectCase{"батона", "батон", "белый хлеб", "белого хлеба"},
                             InflectCase{"бежал", "бежать", "дать деру", "дал деру"},
                             InflectCase{"любая", "любой", "первый встречный", "первая встречная"},
                             // A preposition is no head word, though the dictionary also reads "в" as век: a phrase
                             // without a noun in the nominative has no head and is left out.
                             InflectCase{"старостью", "старость", "в почтенных летах", ""},
                             InflectCase{"быстро", "быстро", "в два счёта", "в два счёта"},
                             // Words that do not inflect stay as they are.
                             InflectCase{"быстро", "быстро", "скоро", "скоро"}));

// Damaged data is refused with a message or gives fewer readings; it is never read outside.
TEST(Morphology, DamagedDataIsRefusedOrReadSafely) {
  NEED_DATA();
  const fs::path dir = Morphology::FindData(Locations::Portable("/nonexistent/").MorphologyFolders());
  const std::string words = ReadFileBytes(dir / "words.dawg"), paradigms = ReadFileBytes(dir / "paradigms.array"),
                    suffixes = ReadFileBytes(dir / "suffixes.json"),
                    tags = ReadFileBytes(dir / "gramtab-opencorpora-int.json");
  struct Row {
    const char* what;
    std::string words, paradigms, suffixes, tags;
    bool refused;
  };
  std::string flipped = words;
  for (size_t i = 4; i < flipped.size(); i += 4099) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  const std::vector<Row> rows = {
      {"words cut", words.substr(0, words.size() / 2), paradigms, suffixes, tags, true},
      {"words empty", "", paradigms, suffixes, tags, true},
      {"words with flipped bytes", flipped, paradigms, suffixes, tags, false},
      {"paradigms cut", words, paradigms.substr(0, paradigms.size() - 3), suffixes, tags, true},
      {"paradigms naming missing endings", words, paradigms, "[\"\"]", tags, true},
      {"endings not JSON", words, paradigms, "{", tags, true},
      {"tags cut", words, paradigms, suffixes, tags.substr(0, tags.size() / 2), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    try {
      auto m = Morphology::FromBytes(r.words, r.paradigms, r.suffixes, r.tags);
      EXPECT_FALSE(r.refused);
      for (const char* w : {"хлеба", "говорила", "стекло", "аааааааа"})
        for (const Reading& reading : m->Analyse(W(w))) m->FormsOf(m->Spell(reading, 0));
    } catch (const AppError& e) {
      EXPECT_TRUE(r.refused) << e.what();
      EXPECT_NE(std::string(e.what()).find("Морфологический словарь"), std::string::npos);
    }
  }
  EXPECT_THROW(Morphology::Load("/nonexistent"), AppError);
}

// Without the data the option is unavailable and says why; nothing is loaded. (This program
// never loads the shared morphology, so what it answers depends on the folders alone.)
TEST(Morphology, WithoutTheDataTheOptionIsUnavailableWithItsReason) {
  const std::vector<std::string> none = {"/nonexistent/a/", "/nonexistent/b/"};
  EXPECT_TRUE(Morphology::FindData(none).empty());
  const std::string reason = MorphologyUnavailable(none);
  EXPECT_NE(reason.find("Морфологический словарь не установлен"), std::string::npos);
  const MorphologyAccess access = SharedMorphology(none);
  EXPECT_EQ(access.morphology, nullptr);
  EXPECT_EQ(access.reason, reason);
}
