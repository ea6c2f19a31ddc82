// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "support/TempDir.h"

namespace {

// Gives the raw bytes of a sample file, undecoded, so round trips are compared with exactly what
// is on disk.
std::string Data(const char* name) { return ReadFileBytes(fs::path(SCX_TEST_DATA) / name); }

constexpr TextForm kCp1251{TextEncoding::Cp1251, false};
constexpr TextForm kUtf8{TextEncoding::Utf8, false};
constexpr TextForm kUtf8Bom{TextEncoding::Utf8, true};
// The third value marks LF line breaks. The forms above leave it out, and text written in them
// keeps its CR LF.
constexpr TextForm kUtf8Lf{TextEncoding::Utf8, false, true};

}  // namespace

// The mark decides first, even before a broken sequence. Without it the whole text must be valid
// UTF-8 and hold something beyond ASCII: "Привет" is 12 bytes, and cut to 11 it ends in a lone
// lead byte, so it counts as Windows-1251. The LF flag is set only for UTF-8 whose breaks are all
// LF; a single CR clears it.
TEST(TextFile, FormIsToldByTheMarkOrByValidMultiByteUtf8) {
  struct Row {
    const char* what;
    std::string bytes;
    TextForm form;
  } rows[] = {
      {"empty", "", kCp1251},
      {"ASCII only", "<p>$h1</p>\r\n", kCp1251},
      {"Windows-1251 Russian", W("Привет, мир"), kCp1251},
      {"UTF-8 Russian", "Привет, мир", kUtf8},
      {"the mark on ASCII", "\xEF\xBB\xBFplain", kUtf8Bom},
      {"the mark alone", "\xEF\xBB\xBF", kUtf8Bom},
      {"the mark before a broken sequence", "\xEF\xBB\xBF\xC0!", kUtf8Bom},
      {"UTF-8 and one stray byte", "Привет \xFF", kCp1251},
      {"UTF-8 cut in its last character", std::string("Привет").substr(0, 11), kCp1251},
      // Windows-1251 "Рђ" (D0 82) reads as the valid "Ђ"... but "А" + "Ђ" (C0 80) is overlong.
      {"an overlong form", "\xC0\x80", kCp1251},
      {"an encoded surrogate", "\xED\xA0\x80", kCp1251},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kCp1251},
      {"a four-byte character", "\xF0\x9F\x98\x80", kUtf8},
      {"UTF-8 of LF lines", "да\nнет\n", kUtf8Lf},
      {"UTF-8 of CR LF lines", "да\r\nнет\r\n", kUtf8},
      {"UTF-8 with a CR among LF lines", "да\nнет\rещё\n", kUtf8},
      {"LF lines after the mark", "\xEF\xBB\xBFда\n", TextForm{TextEncoding::Utf8, true, true}},
      {"Windows-1251 of LF lines", W("да\nнет\n"), kCp1251},
  };
  for (const Row& r : rows) EXPECT_EQ(DetectTextForm(r.bytes), r.form) << r.what;
}

// Reading keeps every character; writing Windows-1251 loses what it lacks and counts it.
TEST(TextFile, UnmappableCharactersAreCountedWithTheFirstAndItsLine) {
  struct Row {
    const char* what;
    std::string bytes;
    std::string text;  // UTF-8 of the Windows-1251 result
    size_t lost, line;
    std::string first;
    char32_t code;
  } rows[] = {
      {"nothing lost", "да\r\nнет", "да\r\nнет", 0, 0, "", 0},
      {"a question mark of its own is no loss", "что?", "что?", 0, 0, "", 0},
      {"CR LF counts as one break", "а\r\nб\r\nв 😀 и ☃", "а\r\nб\r\nв ? и ?", 2, 3, "😀", 0x1F600},
      {"lone CR and LF each end a line", "а\rб\nв\n\n→", "а\rб\nв\n\n?", 1, 5, "→", 0x2192},
      {"a combining accent", "е\u0301ж", "е?ж", 1, 1, "\u0301", 0x301},
      {"the mark alone is no character", "\xEF\xBB\xBFя", "я", 0, 0, "", 0},
  };
  for (const Row& r : rows) {
    DecodedText d = DecodeText(r.bytes);
    EXPECT_EQ(d.lost, 0u) << r.what;
    EXPECT_TRUE(d.LossMessage("a.txt").empty()) << r.what;
    EXPECT_EQ(EncodeText(d.text, d.form), r.bytes) << r.what << ": read and written back whole";
    TextLoss loss;
    // The same text is now written in a narrower encoding than its own. The result is turned back
    // into UTF-8 so that it can be compared with the readable row.
    EXPECT_EQ(cp1251::ToUtf8(EncodeText(d.text, kCp1251, &loss)), r.text) << r.what;
    EXPECT_EQ(loss.count, r.lost) << r.what;
    EXPECT_EQ(loss.firstLine, r.line) << r.what;
    EXPECT_EQ(loss.first, r.first) << r.what;
    EXPECT_EQ(loss.firstCode, r.code) << r.what;
    EXPECT_EQ(WriteLossMessage(loss, "a.txt").empty(), r.lost == 0) << r.what;
  }
  // A broken sequence after the mark is no character: it reads as U+FFFD and is told.
  for (const auto& [bytes, text, line] :
       {std::tuple<std::string, std::string, size_t>{"\xEF\xBB\xBFя\r\n\xD0!", "я\r\n\uFFFD!", 2},
        {"\xEF\xBB\xBF<\xC0\xBC>", "<\uFFFD>", 1}}) {
    // The bad bytes must not swallow or invent text: the "!" after the cut-off D0 stays, and C0
    // BC, an overlong "<", becomes one U+FFFD instead of a "<".
    DecodedText d = DecodeText(bytes);
    EXPECT_EQ(d.text, text);
    EXPECT_GT(d.lost, 0u);
    EXPECT_EQ(d.firstLostLine, line);
  }
}

TEST(TextFile, LossMessageNamesTheFileTheCountTheCharacterAndItsLine) {
  TextLoss loss;
  // Both emoji are the same character, yet the count is 2: occurrences are counted, not distinct
  // characters.
  ToCp1251("ок\n😀 😀", &loss);
  EXPECT_EQ(WriteLossMessage(loss, "/tmp/t.html"),
            "Файл «/tmp/t.html» записан в Windows-1251; знаков, которых нет в этой кодировке, заменено на «?»: 2. "
            "Первый из них — «😀» (U+1F600) в строке 2.");
  // The message for reading gives a line but no code, since broken bytes stand for no character.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xFF").LossMessage("b"),
            "Файл «b» прочитан как UTF-8; испорченных последовательностей байтов заменено на «\uFFFD»: 1. Первая из "
            "них — в строке 1.");
}

// Bytes valid as UTF-8 that would lose every character beyond ASCII that way are a
// Windows-1251 text as well; a UTF-8 text holding any character Windows-1251 has is UTF-8.
TEST(TextFile, BytesThatReadBothWaysAreToldApart) {
  struct Row {
    const char* what;
    std::string bytes;
    bool alsoWindows1251;
  } rows[] = {
      {"Д» in Windows-1251 (C4 BB, the UTF-8 of Ļ)", W("h1|||0|||Д»\r\n"), true},
      {"an arrow and nothing else beyond ASCII", "a → b", true},
      {"Russian UTF-8 with an arrow", "снег → лёд", false},
      {"Рё in Windows-1251, which is и in UTF-8", W("Рё"), false},
      {"Ļ after the byte-order mark", "\xEF\xBB\xBF\xC4\xBB", false},
      {"Windows-1251 that is no UTF-8", W("снег"), false},
      {"ASCII", "plain", false},
  };
  // False has several causes: the mark settles the matter, bytes that are not valid UTF-8 read
  // only one way, and ASCII has nothing to lose. W("Рё") is false because its bytes D0 B8 are the
  // UTF-8 of "и", which Windows-1251 has.
  for (const Row& r : rows) EXPECT_EQ(AlsoWindows1251(r.bytes), r.alsoWindows1251) << r.what;
}

TEST(TextFile, Windows1251BytesAreKeptAsTheyAre) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // Every byte once holds stray continuation bytes, so it never reads as UTF-8.
  DecodedText d = DecodeText(all);
  EXPECT_EQ(d.form, kCp1251);
  EXPECT_EQ(d.text, cp1251::ToUtf8(all));
  EXPECT_EQ(d.lost, 0u);
  TextLoss loss;
  // This includes 0x98, which the code page leaves undefined: it reads as U+0098 and is written
  // back as the same byte, with no loss counted.
  EXPECT_EQ(EncodeText(d.text, kCp1251, &loss), all);
  EXPECT_EQ(loss.count, 0u);
}

TEST(TextFile, RealRussianUtf8PagesRoundTripByteForByte) {
  for (const char* name : {"utf8_gimp_help_page.html", "utf8_bom_template_crlf.txt", "utf8_tags_crlf.tag"}) {
    const std::string bytes = Data(name);
    DecodedText d = DecodeText(bytes);
    EXPECT_EQ(d.form.encoding, TextEncoding::Utf8) << name;
    EXPECT_EQ(d.lost, 0u) << name;
    // Bytes can survive a round trip even when the text between was misread, so a Russian letter
    // is looked for as well.
    EXPECT_NE(d.text.find("и"), std::string::npos) << name;
    EXPECT_EQ(EncodeText(d.text, d.form), bytes) << name;
  }
}

TEST(TextFile, LfLinesAreWrittenBackAsLfAndNewFilesTakeCrLf) {
  // The text holds CR LF; the form alone decides what reaches the file.
  const std::string lines = "один\r\nдва\r\n";
  EXPECT_EQ(EncodeText(lines, kUtf8Lf), "один\nдва\n");
  EXPECT_EQ(EncodeText(lines, kUtf8), "один\r\nдва\r\n");
  EXPECT_EQ(EncodeText("a\rb\r\n", kUtf8Lf), "a\rb\n") << "only CR LF pairs change";
  EXPECT_EQ(EncodeText(lines, kCp1251), W(lines));
  // A new file gets neither a mark nor LF breaks.
  EXPECT_EQ(NewFileForm(TextEncoding::Utf8), kUtf8);
  // The real page is LF lines, as a Linux editor saves it.
  EXPECT_EQ(DetectTextForm(Data("utf8_gimp_help_page.html")), kUtf8Lf);
}

TEST(TextFile, RealPageWithAnArrowTellsItsLine) {
  const std::string bytes = Data("utf8_gimp_help_arrow_on_line_44.html");
  DecodedText d = DecodeText(bytes);
  EXPECT_EQ(d.lost, 0u);
  EXPECT_EQ(EncodeText(d.text, d.form), bytes);
  TextLoss loss;
  // Only the loss matters here, so the encoded bytes are dropped.
  EncodeText(d.text, kCp1251, &loss);
  EXPECT_EQ(loss.count, 1u);
  EXPECT_EQ(loss.first, "→");
  EXPECT_EQ(loss.firstLine, 44u);
}

TEST(TextFile, WrittenInTheFormAskedFor) {
  TempDir dir;
  const std::string text = "Съешь ещё\r\n";
  // Each pass overwrites the same file, and the form is found again from the bytes alone. kUtf8Bom
  // has to stay last, because the check after the loop expects the file to begin with the mark.
  for (TextForm form : {kCp1251, kUtf8, kUtf8Bom}) {
    WriteTextFile(dir / "t.txt", text, form);
    DecodedText back = ReadTextFile(dir / "t.txt");
    EXPECT_EQ(back.text, text);
    EXPECT_EQ(back.form, form);
  }
  EXPECT_EQ(ReadFileBytes(dir / "t.txt"), "\xEF\xBB\xBFСъешь ещё\r\n");
  EXPECT_EQ(EncodingName(TextEncoding::Utf8), "UTF-8");
  EXPECT_EQ(EncodingName(TextEncoding::Cp1251), "Windows-1251");
}

// A file of two marks holds one character U+FEFF after its mark; written in UTF-8 with or
// without a mark, the text still starts with that character when read back.
TEST(TextFile, ATextStartingWithUFEFFReadsBackWithIt) {
  // Only the first EF BB BF is taken as the mark; the second stays in the text as a character.
  const DecodedText d = DecodeText("\xEF\xBB\xBF\xEF\xBB\xBFx");
  ASSERT_EQ(d.text, "\xEF\xBB\xBFx");
  for (bool bom : {false, true}) {
    const std::string bytes = EncodeText(d.text, TextForm{TextEncoding::Utf8, bom});
    // Both forms give the same seven bytes. Without a mark of its own, the text's leading U+FEFF
    // would be taken for one on reading and "x" alone would come back, so a mark is written even
    // when bom is false.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF\xEF\xBB\xBFx") << bom;
    EXPECT_EQ(DecodeText(bytes).text, d.text) << bom;
  }
}
