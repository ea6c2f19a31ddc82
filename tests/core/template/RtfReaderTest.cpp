// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/template/RtfReader.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"

namespace {
std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(SCX_TEST_DATA) + "/" + name); }
}  // namespace

TEST(RtfReader, IsRtfLooksAtTheFirstFiveBytes) {
  struct Row {
    std::string bytes;
    bool rtf;
  } rows[] = {
      {"{\\rtf1\\ansi x}", true}, {"{\\rtf", true}, {" {\\rtf1", false},  {"{\\RTF1", false},
      {"{\\rt", false},           {"", false},      {"plain $h1", false}, {"\xEF\xBB\xBF{\\rtf1", false},
  };
  for (const auto& r : rows) EXPECT_EQ(rtf::IsRtf(r.bytes), r.rtf) << r.bytes;
}

TEST(RtfReader, FixtureTexts) {
  struct Row {
    const char* file;
    std::string text;
  } rows[] = {
      {"rtf_plain_paragraphs.rtf", "<h1>Title $h1</h1>\r\n<p>Second line $1.</p>\r\n\r\nlast\r\n"},
      {"rtf_cp1251_hex.rtf", std::string("Привет $мир, Ёё") + "\u0098\r\n"},
      // Every character is kept, é too; 0x81 is not a character of Windows-1252.
      {"rtf_cp1252_hex.rtf", "café “q” € – \u00A0x?\r\n"},
      // The font's charset (or \cpg) decides how \'hh reads.
      {"rtf_font_charset.rtf", "При é a? Паé\r\n"},
      // Charset 0 is Windows-1252 also where \ansicpg names another code page; only a font
      // that names none, or charset 1, reads by \ansicpg.
      {"rtf_ansi_font_in_cp1251_document.rtf", "café При При При\r\n"},
      // Written by pandoc from Markdown: every Cyrillic letter as \uN with a "?" fallback.
      {"rtf_pandoc_russian.rtf",
       std::string("Заголовок $h1\r\nПо-настоящему жирный текст, café и «кавычки».\r\nВторой абзац $1.\r\n")},
      {"rtf_column_break.rtf", std::string("левая") + "\r\n" + std::string("правая") + "\r\n" + std::string("лист") +
                                   "\r\n" + std::string("раздел") + "\r\n"},
      // \uN with its fallback skipped as \ucN says, per group; a surrogate pair is one character.
      {"rtf_unicode_uc.rtf", "Привет 😀 — €\r\n"},
      {"rtf_destinations_skipped.rtf", "Visible oneshownlink end\r\n"},
      {"rtf_tab_line.rtf", "a\tb\r\nc\r\nx\ty\r\ntail"},
      {"rtf_escaped_symbols.rtf", cp1251::ToUtf8("{x} \\ $a\xA0"
                                                 "bc-d\x97\x96\x91\x92\x93\x94\x95\r\n")},
      {"rtf_binary_data.rtf", "pre post"},
      {"rtf_damaged_unclosed.rtf", "abcdef\r\ngh"},
      {"rtf_damaged_extra_close.rtf", "inside"},
      {"rtf_damaged_numbers.rtf", "a?" + std::string("П") + "cd?"},
      {"rtf_damaged_trailing_backslash.rtf", "ok"},
      {"rtf_damaged_short_hex.rtf", "x"},
  };
  for (const auto& r : rows) EXPECT_EQ(rtf::RtfToText(Fixture(r.file)), r.text) << r.file;
}

TEST(RtfReader, StyleRunsFollowGroupsAndPlain) {
  rtf::RtfDocument doc = rtf::ReadRtf(Fixture("rtf_bold_runs.rtf"));
  EXPECT_EQ(doc.text, "aboldc xyzuw\r\n");
  std::vector<rtf::StyleRun> expected = {
      {1, 4, true, false, false},
      {7, 1, true, false, false},
      {9, 1, false, true, false},
      {10, 1, false, true, true},
  };
  EXPECT_EQ(doc.runs, expected);
}

TEST(RtfReader, TableRowEndsWithALineBreakInsteadOfTheLastCellsTab) {
  rtf::RtfDocument doc = rtf::ReadRtf("{\\rtf1 {\\b a\\cell b\\cell}\\row c}");
  EXPECT_EQ(doc.text, "a\tb\r\nc");
  // The bold run gave its tab back with the text.
  EXPECT_EQ(doc.runs, std::vector<rtf::StyleRun>({{0, 3, true, false, false}}));
}

TEST(RtfReader, DeepNestingNeitherCrashesNorLosesWhatFollows) {
  for (size_t depth : {size_t(50), size_t(100000)}) {
    std::string bytes = "{\\rtf1 head ";
    bytes += std::string(depth, '{') + "x" + std::string(depth, '}') + " tail}";
    std::string text = rtf::RtfToText(bytes);
    EXPECT_EQ(text.substr(0, 5), "head ") << depth;
    EXPECT_EQ(text.substr(text.size() - 5), " tail") << depth;
    if (depth == 50) {
      EXPECT_EQ(text, "head x tail");
    }
  }
  // Never closed at all.
  EXPECT_EQ(rtf::RtfToText("{\\rtf1 a" + std::string(200000, '{')), "a");
}

TEST(RtfReader, EveryPrefixOfAFixtureReadsWithoutFailing) {
  // Truncated files stop anywhere: inside a word, a parameter, a \'hh or a \bin.
  for (const char* file : {"rtf_destinations_skipped.rtf", "rtf_unicode_uc.rtf", "rtf_font_charset.rtf"}) {
    std::string bytes = Fixture(file);
    std::string full = rtf::RtfToText(bytes);
    for (size_t n = 0; n <= bytes.size(); ++n) {
      std::string text = rtf::RtfToText(std::string_view(bytes).substr(0, n));
      ASSERT_LE(text.size(), full.size() + 4) << file << " cut at " << n;
    }
  }
}

TEST(RtfReader, LineBreaksAreAlwaysCrLfAndNoOtherControlBytes) {
  // \'0d, \'0a and \u10 would otherwise leave lone breaks that move the editor's positions.
  std::string text = rtf::RtfToText("{\\rtf1\\ansi\\ansicpg1251 a\\'0db\\'0ac\\u10?d\\'00e\\par f}");
  EXPECT_EQ(text, "abcde\r\nf");
}
