// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/dictionary/Thesaurus.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "support/TempDir.h"

namespace {

// Feeds ImportThesaurus fixture files and strings built in place, then checks the counters it
// returns and the dictionary it filled. The input is a line naming the encoding, then headwords
// such as "word|1", each followed by that many lines of senses with synonyms after the note. Most
// tests flatten the dictionary with Describe, so texts, links and their order are compared at
// once. The error tests read the message of the exception and what was added before it.
const fs::path kData = SCX_TEST_DATA;

// Each entry as "text: synonym texts" for comparing whole dictionaries.
std::vector<std::string> Describe(const TudDictionary& d) {
  std::vector<std::string> out;
  for (int32_t p = 0; p < d.Count(); ++p) {
    const TudWord& w = d.GetWord(p);
    // The line is joined in Windows-1251 and converted once, so expectations can be plain UTF-8
    // literals. An entry without synonyms still ends in ": ".
    out.push_back(cp1251::ToUtf8(std::string(w.Text()) + ": " + d.SynonymsText(w, ',')));
  }
  return out;
}

// A synonym becomes an entry of its own when first met, and links go one way: "хлеб" lists
// "булка", while "булка" lists nothing. The lists hold 3 + 2 + 1 + 1 = 7 links over 8 entries.
const std::vector<std::string> kSmall = {
    "хлеб: батон,булка,каравай", "батон: хлеб,булка", "булка: ", "каравай: ", "белый: светлый", "светлый: ",
    "пример: образец",           "образец: ",
};

}  // namespace

TEST(Thesaurus, ImportsTheSameFromEveryEncoding) {
  struct Row {
    const char* file;
    int skipped;
  };
  for (const Row& r :
       std::vector<Row>{{"thes_small.dat", 1}, {"thes_small_koi8r.dat", 1}, {"thes_small_cp1251.dat", 0}}) {
    TudDictionary d;
    ThesaurusImport result = ImportThesaurus(d, ReadAll(kData / r.file));
    EXPECT_EQ(Describe(d), kSmall) << r.file;
    EXPECT_EQ(result.added, 8) << r.file;
    EXPECT_EQ(result.linked, 7) << r.file;
    EXPECT_EQ(result.skipped, r.skipped) << r.file;
    EXPECT_FALSE(result.cancelled);
    // Eight entries leave the next id at 8, so skipped or repeated texts used up none.
    EXPECT_EQ(d.NextId(), 8);
  }
}

TEST(Thesaurus, ReusesEntriesOfTheSameTextIgnoringCaseAndAddsNoLinkTwice) {
  TudDictionary d;
  d.Add(TudWord(W("ХЛЕБ")), true);
  d.Add(TudWord(W("Булка")), true);
  // This link is one of the file's seven and both entries are among its eight, so six of each
  // remain to be made.
  d.GetWord(0).AddSynonym(1);
  ThesaurusImport result = ImportThesaurus(d, ReadAll(kData / "thes_small.dat"));
  EXPECT_EQ(result.added, 6);
  EXPECT_EQ(result.linked, 6);
  std::vector<std::string> described = Describe(d);
  ASSERT_GE(described.size(), 2u);
  // The entry keeps its own capitals, and its old link stays ahead of the new ones.
  EXPECT_EQ(described[0], "ХЛЕБ: Булка,батон,каравай");
  EXPECT_EQ(described[1], "Булка: ");

  // Importing again finds everything in place.
  result = ImportThesaurus(d, ReadAll(kData / "thes_small.dat"));
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(result.linked, 0);
}

TEST(Thesaurus, AHeadwordMetAgainAfterOthersKeepsEachLinkOnce) {
  TudDictionary d;
  const std::string bytes =
      W("UTF-8\nхлеб|1\n(с)|батон|батон\nбатон|1\n(с)|хлеб\nхлеб|2\n(с)|булка|батон\n(с)|Батон|булка\n");
  ThesaurusImport result = ImportThesaurus(d, cp1251::ToUtf8(bytes));
  // Seven synonyms are named but only three links are new: хлеб to батон, батон to хлеб, хлеб to
  // булка. "Батон" counts as a repeat despite its capital.
  EXPECT_EQ(result.linked, 3);
  EXPECT_EQ(Describe(d)[0], "хлеб: батон,булка");
}

// Notes in parentheses never reach an entry's text; synonyms labelled with a register or
// usage are left out unless the import keeps them.
TEST(Thesaurus, LabelledSensesAreLeftOutByDefaultAndNotesNeverReachTheText) {
  struct Row {
    bool keep;
    std::vector<std::string> described;
    int labelled;
  };
  // The three synonyms left out get no entry either: six entries by default, nine when they are
  // kept.
  for (const Row& r : std::vector<Row>{
           {false,
            {"напиток: питье,сусло,жидкость", "питье: ", "сусло: ", "жидкость: ", "почитай: почти", "почти: "},
            3},
           {true,
            {"напиток: питье,пойло,сусло,жидкость,квасок", "питье: ", "пойло: ", "сусло: ", "жидкость: ", "квасок: ",
             "почитай: почти,почитай что", "почти: ", "почитай что: "},
            0}}) {
    TudDictionary d;
    ThesaurusImport result =
        ImportThesaurus(d, ReadAll(kData / "thes_labelled_senses.dat"), {}, ThesaurusOptions{.keepLabelled = r.keep});
    EXPECT_EQ(Describe(d), r.described) << r.keep;
    EXPECT_EQ(result.labelled, r.labelled);
  }
}

TEST(Thesaurus, RejectsAnUnknownEncodingAndAMalformedHeadword) {
  TudDictionary d;
  EXPECT_THROW(ImportThesaurus(d, "ISO-8859-5\nword|1\n(x)|y\n"), AppError);
  EXPECT_THROW(ImportThesaurus(d, ""), AppError);
  try {
    ImportThesaurus(d, "UTF-8\nword|1\n(x)|y\nno count here\n");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("4"), std::string::npos) << e.what();
  }
  // What came before the bad line is in the dictionary the caller passed.
  EXPECT_EQ(d.Count(), 2);
}

TEST(Thesaurus, AHugeFirstLineIsQuotedShort) {
  TudDictionary d;
  try {
    ImportThesaurus(d, std::string(8 << 20, 'Z') + "\nword|1\n(x)|y\n");
    FAIL() << "no error";
  } catch (const AppError& e) {
    const std::string message = e.what();
    EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
    EXPECT_NE(message.find("«" + std::string(60, 'Z') + "…»"), std::string::npos) << message;
  }
}

TEST(Thesaurus, LongTextsAndBrokenUtf8AreSkippedAndCounted) {
  TudDictionary d;
  const std::string longText(300, 'a');
  // The 300-byte text and the lone lead byte are the two counted; the blank field adds no entry
  // and is not counted.
  ThesaurusImport r = ImportThesaurus(d, "UTF-8\nword|1\n(x)|" + longText + "|ok|\xD0|  |\n");
  EXPECT_EQ(r.skipped, 2);
  EXPECT_EQ(Describe(d), (std::vector<std::string>{"word: ok", "ok: "}));
}

TEST(Thesaurus, ReportsProgressAndStopsWhenAsked) {
  std::string dat = "UTF-8\n";
  for (int i = 0; i < 5000; ++i) dat += "w" + std::to_string(i) + "|1\n(x)|s" + std::to_string(i) + "\n";
  TudDictionary d;
  std::vector<size_t> seen;
  ThesaurusImport r = ImportThesaurus(d, dat, [&](size_t done, size_t total) {
    seen.push_back(done);
    // One encoding line and two lines for each of 5000 headwords make 10001.
    EXPECT_EQ(total, 10001u);
    return true;
  });
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.added, 10000);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), 10001u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  TudDictionary stopped;
  int calls = 0;
  // The first call returns true and the second false, so the import is stopped partway.
  r = ImportThesaurus(stopped, dat, [&](size_t, size_t) { return ++calls < 2; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_LT(stopped.Count(), 10000);
}
