// SPDX-License-Identifier: MIT
// Inputs that once did harm, kept as files in tests/data and read back here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/CollectMacros.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"
#include "support/TempDir.h"

namespace {

std::string Data(const char* name) { return ReadFileBytes(std::string(SCX_TEST_DATA) + "/" + name); }

TEST(Regression, CollectedTagsSurviveATagFileWhenTheTemplateHoldsANul) {
  TagStore store;
  CollectMacros(Data("fault_template_macro_name_with_nul.txt"), '$', store);
  EXPECT_GE(store.FindTag("h1"), 0);
  EXPECT_GE(store.FindTag("city"), 0);
  TempDir dir;
  WriteTagFile(dir / "t.tag", store.Lines());
  EXPECT_EQ(ReadTagFile(dir / "t.tag"), store.Lines());
}

TEST(Regression, FindSynonymsLeavesOutEntriesWhoseTagLineWouldNotReadBack) {
  // Entries with a NUL, "|||" or a line break in a text, as a damaged base.dic holds them.
  TudDictionary d;
  d.LoadFromFile(std::string(SCX_TEST_DATA) + "/fuzz_dict_entries_breaking_tag_lines.dic");
  ASSERT_EQ(d.Count(), 6);
  std::string text = std::string("хлеб, булка, a|||b и строка\r\nразрыв");
  TagStore tags;
  FindSynonyms(text, tags, d, '$');

  // The sound entries are marked and tagged ("|||" is written as "_" in a macro name and
  // kept in the variants, where it reads back); those with a NUL or a line break in their
  // variants leave text and store alone.
  EXPECT_EQ(text, std::string("$хлеб_0, булка, $a___b_4 и строка\r\nразрыв"));
  EXPECT_EQ(tags.Lines(), (std::vector<std::string>{std::string("хлеб_0|||1|||хлеб&батон"),
                                                    std::string("a___b_4|||1|||a|||b&батон")}));
  TempDir dir;
  WriteTagFile(dir / "t.tag", tags.Lines());
  EXPECT_EQ(ReadTagFile(dir / "t.tag"), tags.Lines());
}

TEST(Regression, TemplateWithAReferencePastThirtyTwoBitsReadsAsTheParserReadsIt) {
  // The parser leaves a lone lead byte for such a reference; the bytes after it, the hole's
  // mark among them, must not be taken into it. '$' stands for the hole.
  const std::string templ = Data("fuzz_template_reference_overflow.html");
  const size_t hole = templ.find('$');
  const std::string before = templ.substr(0, hole), after = templ.substr(hole + 1);
  const std::vector<std::string_view> parts = {before, after};
  const HtmlTemplate t(parts);
  for (std::string_view fill : {"", "ab", "word"}) {
    SCOPED_TRACE(std::string(fill));
    std::string displayed, parsed;
    ParseHtmlToText(before + std::string(fill) + after, parsed);
    if (t.Displayed(std::vector<std::string_view>{fill}, displayed)) {
      EXPECT_EQ(displayed, parsed);
    }
    EXPECT_NE(parsed.find(std::string(fill) + " tail"), std::string::npos) << parsed;
  }
}

}  // namespace
