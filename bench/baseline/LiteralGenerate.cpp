// SPDX-License-Identifier: MIT
#include "baseline/LiteralGenerate.h"

#include "baseline/LiteralCompare.h"
#include "core/generator/Writers.h"
#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"
#include "core/text/Unicode.h"

// Carries out a generation run one text at a time: LiteralGenerateTexts fills the template for
// each n, measures the result against the first text when asked, and writes it. LiteralFillText
// scans the untouched template but edits a separate copy, getting each replacement from
// ChooseVariant. One rng serves the whole run, so the order in which variants are drawn is part of
// the result.
void CapitaliseVariant(std::string& variant) { utf8::CapitaliseVariant(variant, 0); }

std::string ChooseVariant(const VariantLists& lists, size_t index, int n, bool capitalise, Random& rng) {
  std::string variant(PickVariant(lists, index, n, rng));
  if (capitalise) CapitaliseVariant(variant);
  return variant;
}

std::string LiteralFillText(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists,
                            int n, Random& rng) {
  std::string work(templ);
  ScanMacros(templ, delimiter, [&](const MacroHit& hit) {
    int index = tags.FindTag(hit.name);
    // An unknown name returns before a variant is picked, so it stays as written and draws nothing
    // from rng.
    if (index < 0) return;
    std::string variant = ChooseVariant(lists, static_cast<size_t>(index), n, StartsUpper(hit.name), rng);
    std::string pattern = utf8::Lower(std::string(1, delimiter) + std::string(hit.name));
    // The position comes from the lowered copy but is applied to `work`, so lower-casing has to
    // keep byte offsets.
    size_t at = utf8::Lower(work).find(pattern);
    if (at != std::string::npos) work.replace(at, pattern.size(), variant);
  });
  return work;
}

void LiteralGenerateTexts(std::string_view templ, const TagStore& tags, const GenerateOptions& config, bool lemmatize,
                          std::string_view programDir, const fs::path& outputDir, Random& rng) {
  std::string t = config.oneLine ? ToOneLine(templ) : std::string(templ);
  VariantLists lists = BuildVariantLists(tags, programDir);
  RunOutput output(outputDir);
  if (config.clearFolder) output.Clear();
  std::string first;
  for (int n = 0; n < lists.textCount; ++n) {
    std::string text = LiteralFillText(t, config.delimiter, tags, lists, n, rng);
    if (config.uniqueCheck) {
      // The comparison reads the Windows-1251 form.
      const std::string form = cp1251::FromUtf8(text);
      int percent = n == 0 ? 0 : literal::CompareTextsLiteral(form, first, true, lemmatize).percent;
      // A match equal to the limit is kept: at 75, 75 passes and 76 is dropped. A dropped text's n
      // is not reused.
      if (percent > config.uniqueLimit) continue;
      if (n == 0) first = form;
    }
    output.Write(config.format, n, text, DefaultPageFields(n));
  }
  output.Finish();
}
