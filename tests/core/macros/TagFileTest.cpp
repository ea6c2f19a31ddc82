// SPDX-License-Identifier: MIT
// Reading a tag file: what is no tag file is refused, and what the reading leaves out (text
// after a NUL byte) or will cut (variants past 255 characters) is told.
#include <gtest/gtest.h>

#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

namespace {

// Exercises the reading side of tag files at two levels, with sample files from the test data and
// byte strings built in place. ParseTagFileBytes turns bytes into lines and can fill a
// TagFileNotes; LoadTagFile reads a path and throws WrongTagFileError when it is no tag file. The
// notes then carry state onward: CheckRewritable uses them to decide whether the file may be saved
// over, and their form tells WriteTagFile which encoding and byte-order mark to write.
const fs::path kData = SCX_TEST_DATA;

TEST(TagFile, AFileThatStopsAtItsFirstByteIsNoTagFile) {
  struct Row {
    const char* what;
    std::string bytes;
    // An empty file is accepted while a single NUL byte is refused, although neither yields a tag:
    // having no content differs from having content that cannot be read.
    bool refused;
  } rows[] = {
      {"video", ReadAll(kData / "tags_video_first_byte_nul.mp4"), true},
      {"UTF-16 text", ReadAll(kData / "tags_utf16be_text.tag"), true},
      {"a single NUL", std::string(1, '\0'), true},
      {"an empty file is an empty store", "", false},
      {"a tag file", ReadAll(kData / "tags_crlf.tag"), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(FirstLineNamesNoTag(ParseTagFileBytes(r.bytes)), r.refused);
  }
}

TEST(TagFile, NotesTellWhatReadingLeftOutOrWillCut) {
  struct Row {
    const char* what;
    std::string bytes;
    // Line numbers count from 1, and 0 means none. bytesAfterNul includes the NUL itself: in the
    // 22-byte row the first line takes 11 bytes, the NUL is the twelfth, and 22 - 11 = 11 are
    // reported.
    size_t lines, bytesAfterNul, nulLine, longVariants, firstLongLine;
    std::string firstLongName;
  } rows[] = {
      {"whole file", ReadAll(kData / "tags_crlf.tag"), 3, 0, 0, 0, 0, ""},
      {"NUL inside line 2", ReadAll(kData / "tags_stops_at_nul.tag"), 2, 18, 2, 0, 0, ""},
      {"NUL at the start of line 2", std::string("a|||0|||x\r\n\0b|||0|||y\r\n", 22), 1, 11, 2, 0, 0, ""},
      {"variants over 255", ReadAll(kData / "tags_long_variants.tag"), 3, 0, 0, 2, 2, "long"},
      {"exactly 255 is whole", "a|||0|||" + std::string(255, 'v'), 1, 0, 0, 0, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TagFileNotes notes;
    EXPECT_EQ(ParseTagFileBytes(r.bytes, &notes).size(), r.lines);
    EXPECT_EQ(notes.bytesAfterNul, r.bytesAfterNul);
    EXPECT_EQ(notes.nulLine, r.nulLine);
    EXPECT_EQ(notes.longVariants, r.longVariants);
    EXPECT_EQ(notes.firstLongLine, r.firstLongLine);
    EXPECT_EQ(notes.firstLongName, r.firstLongName);
    const std::string message = notes.Message("t.tag");
    // The message must be empty exactly when there is nothing to tell.
    EXPECT_EQ(message.empty(), !notes.Any());
    if (notes.Any()) {
      EXPECT_NE(message.find("t.tag"), std::string::npos) << message;
    }
    if (r.longVariants) {
      EXPECT_NE(message.find(kLongVariantsAdvice), std::string::npos) << message;
    }
  }
}

TEST(TagFile, TheCheckedLoaderRefusesWhatIsNoTagFileAndWhatCannotBeWrittenBack) {
  struct Row {
    const char* file;
    bool refused;
    // Has no effect in refused rows, which leave the loop body in the catch block. A file cut off
    // at a NUL loads but may not be written back, since saving would drop the rest for good;
    // overlong variants do not block saving.
    bool rewritable;
  } rows[] = {
      {"tags_crlf.tag", false, true},
      {"tags_first_line_bad.tag", true, false},
      {"tags_video_first_byte_nul.mp4", true, false},
      {"tags_long_variants.tag", false, true},
      {"tags_stops_at_nul.tag", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    TagFileNotes notes;
    try {
      const std::vector<std::string> lines = LoadTagFile(kData / r.file, notes);
      EXPECT_FALSE(r.refused);
      // The loader adds checks and notes but must return the same lines as the plain parser.
      EXPECT_EQ(lines, ParseTagFileBytes(ReadAll(kData / r.file)));
    } catch (const WrongTagFileError& e) {
      EXPECT_TRUE(r.refused);
      EXPECT_EQ(std::string(e.what()), std::string(kWrongTagFileMessage) + " " + QuotePath(kData / r.file));
      continue;
    }
    if (r.rewritable) {
      EXPECT_NO_THROW(CheckRewritable(notes, kData / r.file));
    } else {
      EXPECT_THROW(CheckRewritable(notes, kData / r.file), AppError);
    }
  }
}

TEST(TagFile, Utf8TagFilesAreReadAndWrittenBackInTheirForm) {
  struct Row {
    const char* what;
    std::string bytes;
    TextForm form;
    // Characters with no Windows-1251 form. It only selects the row whose text is checked
    // separately; nothing may be lost on saving, because the file is written back in UTF-8.
    size_t lost;
  } rows[] = {
      {"real Russian UTF-8", ReadAll(kData / "utf8_tags_crlf.tag"), {TextEncoding::Utf8, false}, 0},
      {"with the byte-order mark",
       "\xEF\xBB\xBF" + ReadAll(kData / "utf8_tags_crlf.tag"),
       {TextEncoding::Utf8, true},
       0},
      {"Windows-1251", ReadAll(kData / "tags_crlf.tag"), {TextEncoding::Cp1251, false}, 0},
      {"a character without a Windows-1251 form", "a|||0|||x\r\nb|||0|||снег ☃\r\n", {TextEncoding::Utf8, false}, 1},
  };
  TempDir dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dir.Write("t.tag", r.bytes);
    TagFileNotes notes;
    const std::vector<std::string> lines = LoadTagFile(dir / "t.tag", notes);
    EXPECT_EQ(notes.form, r.form);
    EXPECT_FALSE(notes.Any());  // nothing is lost in reading
    EXPECT_NO_THROW(CheckRewritable(notes, dir / "t.tag"));
    if (r.lost > 0) {
      EXPECT_EQ(lines.back(), std::string("b|||0|||снег ☃"));
    }
    TextLoss loss;
    // Passing the form found on loading is what brings back the same bytes, including the
    // byte-order mark where there was one.
    WriteTagFile(dir / "copy.tag", lines, notes.form, &loss);
    EXPECT_EQ(loss.count, 0u);
    EXPECT_EQ(ReadAll(dir / "copy.tag"), r.bytes) << "saved back byte for byte";
  }
  // Without notes to fill, the parser must still recognise UTF-8 by itself.
  const std::vector<std::string> lines = ParseTagFileBytes(ReadAll(kData / "utf8_tags_crlf.tag"));
  EXPECT_EQ(lines.at(1), std::string("who|||1|||мир&друг&читатель"));
}

}  // namespace
