// SPDX-License-Identifier: MIT
// Texts holding characters inside and outside Windows-1251 through tag files, variants files,
// spintax and every output of a run: UTF-8 in and out keeps every byte; Windows-1251 out loses
// only the characters it lacks, and says so once.
#include <gtest/gtest.h>

#include <set>

#include "core/generator/Generate.h"
#include "core/macros/TagFile.h"
#include "core/spintax/Spintax.h"
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"
#include "support/TempDir.h"
#include "support/UnicodeSamples.h"

namespace {

using Sample = UnicodeSample;
const auto& kSamples = kUnicodeSamples;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct RunFiles {
  std::map<std::string, std::string> files;  // name: bytes
  std::vector<std::string> notices;
};

RunFiles RunOf(const std::string& templ, const TagStore& tags, const fs::path& programDir, TextEncoding encoding,
               bool html, bool oneFile) {
  TempDir out;
  GenerateOptions cfg{.format = OutputFormatOf(html, oneFile), .encoding = encoding};
  RunRequest request{.templ = templ,
                     .tags = tags,
                     .options = cfg,
                     .programDir = programDir.string() + "/",
                     .outputDir = out / "articles/",
                     .rng = Random(7)};
  GenerationResult result = RunTexts(request);
  RunFiles r;
  r.notices = result.notices;
  for (const std::string& name : Names(out / "articles")) r.files[name] = ReadAll(out / "articles" / name);
  return r;
}

}  // namespace

TEST(UnicodeTexts, TagAndVariantsFilesKeepEveryCharacterInUtf8AndLoseOnlyWhatWindows1251Lacks) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(utf8::CharCount(s.text) - utf8::CharCount(cp1251::ToUtf8(ToCp1251(s.text))), 0u);
    TempDir dir;
    // A tag file of the text: read whole; written back in its own form byte for byte.
    for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
      const std::string bytes = bom + "тег|||0|||" + s.text + "&второй\r\n";
      TagFileNotes notes;
      const std::vector<std::string> lines = LoadTagFile(dir.Write("t.tag", bytes), notes);
      EXPECT_FALSE(notes.Any());
      EXPECT_EQ(lines, std::vector<std::string>{"тег|||0|||" + s.text + "&второй"});
      TextLoss loss;
      WriteTagFile(dir / "back.tag", lines, notes.form, &loss);
      EXPECT_EQ(ReadAll(dir / "back.tag"), bytes);
      EXPECT_EQ(loss.count, 0u);
      // Saved in Windows-1251 it keeps every other byte and counts the rest.
      WriteTagFile(dir / "cp.tag", lines, NewFileForm(TextEncoding::Cp1251), &loss);
      EXPECT_EQ(ReadAll(dir / "cp.tag"), ToCp1251(lines[0]) + "\r\n");
      EXPECT_EQ(loss.count, s.outside);
      EXPECT_EQ(WriteLossMessage(loss, "cp.tag").empty(), s.outside == 0);
    }
  }
}

TEST(UnicodeTexts, EveryOutputOfARunIsTheTemplatesOwnTextInUtf8) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.what);
    TempDir dir;
    dir.Write("v.txt", "\xEF\xBB\xBF" + s.text + "\r\nпросто\r\n");  // a variants file with its mark
    TagStore tags;
    tags.AddTag("t", "(" + s.text + ")&x", 0);
    tags.AddTag("f", "\\v.txt", 0);
    const std::string templ = "<p>" + s.text + " $t $f</p>\r\n";
    const std::string first = "<p>" + s.text + " (" + s.text + ") " + s.text + "</p>\r\n";
    for (bool html : {false, true}) {
      for (bool oneFile : {false, true}) {
        SCOPED_TRACE(std::string(html ? "pages" : oneFile ? "combined" : "texts"));
        RunFiles utf8 = RunOf(templ, tags, dir.Path(), TextEncoding::Utf8, html, oneFile);
        RunFiles cp = RunOf(templ, tags, dir.Path(), TextEncoding::Cp1251, html, oneFile);
        EXPECT_TRUE(utf8.notices.empty());
        const std::string name = html ? "0.html" : oneFile ? "articles.txt" : "0.txt";
        const std::string& u = utf8.files[name];
        EXPECT_NE(u.find(first), std::string::npos) << "every character of the template and the variants, whole";
        // The same files in Windows-1251: every byte that of the UTF-8 one converted, only
        // the characters it lacks lost, and that told once for the run.
        ASSERT_EQ(cp.files.size(), utf8.files.size());
        for (const auto& [file, bytes] : utf8.files) {
          std::string expected = ToCp1251(bytes);
          if (html) {
            const size_t at = expected.find("charset=utf-8");
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, 13, "charset=windows-1251");
          }
          EXPECT_EQ(cp.files[file], expected) << file;
        }
        if (s.outside == 0) {
          EXPECT_TRUE(cp.notices.empty());
        } else {
          ASSERT_EQ(cp.notices.size(), 1u);
          EXPECT_NE(cp.notices[0].find("записан в Windows-1251"), std::string::npos) << cp.notices[0];
          // Three times in the first text, once in the second; the first on the text's own line.
          EXPECT_NE(cp.notices[0].find("заменено на «?»: " + std::to_string(4 * s.outside) + "."), std::string::npos)
              << cp.notices[0];
          EXPECT_NE(cp.notices[0].find("в строке " + std::string(html ? "11" : "1") + "."), std::string::npos)
              << cp.notices[0];
          EXPECT_EQ(cp.notices[0].find("Всего таких файлов: 2.") != std::string::npos, html || !oneFile)
              << cp.notices[0];
        }
      }
    }
  }
}

TEST(UnicodeTexts, SpintaxImportAndExportKeepEveryCharacter) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.what);
    const std::string spintax = "<p>{" + s.text + "|второй} и " + s.text + "</p>\r\n";
    const SpintaxImport in = ImportSpintax(spintax, '$', TagStore{});
    EXPECT_EQ(in.templ, "<p>$spin1 и " + s.text + "</p>\r\n");
    TempDir dir;
    TagStore tags;
    tags.SetLines(SpintaxTagLines(in, dir.Path(), "s", TextEncoding::Utf8));
    EXPECT_EQ(tags.Lines(), std::vector<std::string>{"spin1|||1|||" + s.text + "&второй"});
    const SpintaxExport out = ExportSpintax(in.templ, '$', tags, BuildVariantLists(tags, dir.Dir()));
    EXPECT_EQ(out.text, spintax);
  }
}

// The first letter of a capitalised macro's variant is upper-cased as a character.
TEST(UnicodeTexts, ACapitalisedMacroUpperCasesItsFirstCharacterWhateverTheScript) {
  struct Row {
    std::string variant, capitalised;
  } rows[] = {{"ёлка", "Ёлка"},     {"élan", "Élan"},   {"ωμέγα", "Ωμέγα"}, {"ǆungla", "Ǆungla"},
              {"ïle", "Ïle"},       {"ÿes", "Ÿes"},     {"ќ", "ќ"},         {"😀 smile", "😀 smile"},
              {"straße", "Straße"}, {"ärger", "Ärger"}, {"ґанок", "Ґанок"}, {"ɐ", "ɐ"},
              {"µм", "µм"}};  // Windows-1251 has the micro sign and no capital of it
  TempDir dir;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.variant);
    TagStore tags;
    tags.AddTag("h", r.variant, 0);
    RunFiles run = RunOf("$H", tags, dir.Path(), TextEncoding::Utf8, false, false);
    EXPECT_EQ(run.files["0.txt"], r.capitalised + "\r\n");
  }
}

// A tag holds 255 characters of variants, as it did when every character was one byte.
TEST(UnicodeTexts, LengthsTheFormatsCountAreCharacters) {
  std::string full;
  for (int i = 0; i < 255; ++i) full += "ё";  // 510 bytes
  TagEntry e;
  TagStore::ParseLine("a|||0|||" + full + "я", e);
  EXPECT_EQ(e.Variants, full);
  TagStore::ParseLine("a|||0|||" + full, e);
  EXPECT_EQ(e.Variants, full);
  TagFileNotes notes;
  ParseTagFileBytes("a|||0|||" + full + "\r\nb|||0|||" + full + "😀\r\n", &notes);
  EXPECT_EQ(notes.longVariants, 1u);
  EXPECT_EQ(notes.firstLongLine, 2u);
  // Spintax choices of 255 characters fit a tag; one more goes to a file.
  std::string choices = "{" + full.substr(0, 2 * 127) + "|" + full.substr(0, 2 * 127) + "}";
  EXPECT_FALSE(ImportSpintax(choices, '$', TagStore{}).tags.at(0).needsFile);
  choices = "{" + full.substr(0, 2 * 127) + "|" + full.substr(0, 2 * 128) + "}";
  EXPECT_TRUE(ImportSpintax(choices, '$', TagStore{}).tags.at(0).needsFile);
  // A place in a line counts characters.
  EXPECT_EQ(SpintaxPlace("ёё→😀x", std::string("ёё→😀").size()), "строка 1, столбец 5");
}
