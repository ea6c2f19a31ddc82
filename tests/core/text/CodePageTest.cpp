// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <iconv.h>

#include "core/text/CodePage.h"
#include "core/text/Unicode.h"
#include "core/text/Utf8.h"

namespace {

// iconv's answer for one Windows-1251 byte, or 0 where the code page leaves it undefined.
char32_t IconvToUnicode(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  EXPECT_NE(cd, (iconv_t)-1);
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = 4;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return 0;
  return out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
}

}  // namespace

TEST(CodePage, EveryByteMatchesIconv) {
  for (int b = 0; b < 256; ++b) {
    char32_t expected = IconvToUnicode(static_cast<unsigned char>(b));
    if (expected == 0 && b != 0) {
      EXPECT_EQ(b, 0x98) << "only 0x98 is undefined";
      EXPECT_EQ(cp1251::ToUnicode(0x98), char32_t(0x98));
      continue;
    }
    EXPECT_EQ(cp1251::ToUnicode(static_cast<unsigned char>(b)), expected) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(cp1251::FromUnicode(expected)), b) << "byte " << b;
  }
}

TEST(CodePage, Utf8RoundTripOfAllBytes) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(all)), all);
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(cp1251::FromUtf8("a\xE4\xB8\xAD"
                             "b"),
            "a?b");                                      // a CJK character
  EXPECT_EQ(cp1251::FromUtf8("\xF0\x9F\x98\x80"), "?");  // an emoji, four bytes
  EXPECT_EQ(cp1251::FromUtf8("x\xC3"), "x?");            // cut-off sequence
  EXPECT_EQ(cp1251::FromUtf8("\xFF"), "?");
  EXPECT_EQ(W("Ёж №5"),
            "\xA8\xE6 \xB9"
            "5");
}

TEST(CodePage, ABrokenSequenceReadsAsOneUnknownCharacter) {
  struct Row {
    std::string bytes;
    char32_t cp;
    size_t length;
    bool broken;
  } rows[] = {
      {"a", 'a', 1, false},
      {"\xD0\x96", 0x0416, 2, false},
      {"\xE2\x84\x96", 0x2116, 3, false},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, false},
      {"\x80", 0xFFFD, 1, true},      // a continuation byte
      {"\xFF", 0xFFFD, 1, true},      // begins nothing
      {"\xC3", 0xFFFD, 1, true},      // cut at the end
      {"\xE2\x84", 0xFFFD, 2, true},  // cut at the end, after a continuation byte
      {"\xE2\x84"
       "A",
       0xFFFD, 2, true},  // the letter after it is read afresh
      {"\xF0\x9F\x98"
       "\xD0\x96",
       0xFFFD, 3, true},
      {"\xC0\xBC", 0xFFFD, 2, true},          // an overlong "<"
      {"\xE0\x80\xBC", 0xFFFD, 3, true},      // the same in three bytes
      {"\xED\xA0\x80", 0xFFFD, 3, true},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 4, true},  // past U+10FFFF
  };
  for (const Row& r : rows) {
    const Utf8Char u = DecodeUtf8(r.bytes.data(), r.bytes.data() + r.bytes.size());
    EXPECT_EQ(u.cp, r.cp) << cp1251::ToUtf8(r.bytes);
    EXPECT_EQ(u.length, r.length);
    EXPECT_EQ(u.broken, r.broken);
  }
  EXPECT_EQ(cp1251::FromUtf8("\xE2\x84"
                             "A\xF0\x9F\x98"
                             "\xD0\x96"),
            "?A?" + W("Ж"));
  EXPECT_EQ(cp1251::FromUtf8("\xC0\xBCp>"), "?p>");
}

TEST(CodePage, CasePairs) {
  struct Row {
    const char* upper;
    const char* lower;
  } rows[] = {{"ABCXYZ", "abcxyz"},   {"АБВЭЮЯ", "абвэюя"},   {"Ё", "ё"},
              {"ЂЃЉЊЌЋЏ", "ђѓљњќћџ"}, {"ЎЈҐЄЇІЅ", "ўјґєїіѕ"}, {"123_-$", "123_-$"}};
  for (const auto& r : rows) {
    EXPECT_EQ(cp1251::Lower(W(r.upper)), W(r.lower)) << r.upper;
    EXPECT_EQ(cp1251::Upper(W(r.lower)), W(r.upper)) << r.lower;
  }
  // µ and the symbols have no case of their own in the code page.
  EXPECT_EQ(cp1251::Upper(W("µ№§")), W("µ№§"));
  // The case of a character in UTF-8 is, on every character of the code page, the code
  // page's own: names and capitals read as they did when the texts were Windows-1251.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8::Lower(cp1251::ToUtf8(byte)), cp1251::ToUtf8(cp1251::Lower(byte))) << b;
    EXPECT_EQ(utf8::Upper(cp1251::ToUtf8(byte)), cp1251::ToUtf8(cp1251::Upper(byte))) << b;
  }
}

TEST(CodePage, WordCharacters) {
  EXPECT_EQ(WordChars.size(), 70u);
  for (const char* yes : {"а", "Я", "ё", "Ё", "z", "Q", "0", "9", "_"}) EXPECT_TRUE(IsWordChar(W(yes)[0])) << yes;
  for (const char* no : {" ", "\t", "\r", "\n", "-", "'", "$", "і", "ї", "є", "ў", "№", "«"})
    EXPECT_FALSE(IsWordChar(W(no)[0])) << no;
  int count = 0;
  for (int b = 0; b < 256; ++b) count += IsWordChar(static_cast<char>(b));
  EXPECT_EQ(count, 70 + 33 + 26);  // the 70 plus the capitals of both alphabets
}
