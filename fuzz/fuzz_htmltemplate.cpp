// SPDX-License-Identifier: MIT
// A template's texts read from its one parse, as the run's uniqueness check reads them: the
// displayed text must be what the parser gives for the whole text, or the template must
// decline; the comparison from the cut runs must equal CompareTexts.
// Input: one byte of flags (bit 0: lemmatize), the template up to the first 0x1E byte with a
// 0x1F byte for each hole, then the fills separated by 0x1F bytes. Missing fills are empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"
#include "core/text/Errors.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool lemmatize = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = rest.find('\x1e');
  const std::vector<std::string_view> parts = Split(rest.substr(0, cut), '\x1f');
  std::vector<std::string_view> fills =
      cut == std::string_view::npos ? std::vector<std::string_view>() : Split(rest.substr(cut + 1), '\x1f');
  fills.resize(parts.size() - 1);

  std::string text(parts[0]), first(parts[0]);
  for (size_t i = 0; i < fills.size(); ++i) {
    text.append(fills[i]).append(parts[i + 1]);
    first.append(parts[i + 1]);  // the same template with every hole empty
  }

  try {
    // The plain-text shortcut gives what the parser gives.
    std::string parsed, shortcut;
    ParseHtmlToText(text, parsed);
    HtmlToText(text, shortcut);
    if (parsed != shortcut) Fail();

    const HtmlTemplate t(parts);
    if (t.Holes() != fills.size()) Fail();
    std::string displayed;
    if (t.Displayed(fills, displayed) && displayed != parsed) Fail();

    std::vector<HtmlTemplate::Cut> cuts;
    std::string rest;
    if (t.Displayed(fills, rest, cuts)) {
      const ShingleSet set(first, true, lemmatize);
      const TemplateWords fixed(t, true, lemmatize);
      ShingleScratch scratch;
      const ShingleMatch m = set.MatchDisplayed(rest, cuts, fixed, scratch);
      if (m.Percent() != CompareTexts(text, first, true, lemmatize)) Fail();
      if (m.Percent() != set.MatchDisplayed(parsed).Percent()) Fail();
    }
  } catch (const AppError&) {
  }
  return 0;
}
