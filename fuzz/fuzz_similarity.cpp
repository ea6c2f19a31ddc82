// SPDX-License-Identifier: MIT
// The HTML step and the shingle comparison on two texts.
// Input: one byte of flags (bit 0: drop stop words, bit 1: lemmatize), then text A up to the
// first 0x1E byte, then text B.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "baseline/LiteralCompare.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"
#include "core/text/Errors.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

void CheckDisplayedText(std::string_view html) {
  std::string text;
  try {
    text = HtmlToText(html);
  } catch (const AppError&) {
    return;
  }
  // Line breaks are whole CR LF pairs.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) Fail();
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) Fail();
  }
  // Nothing breaks before the first or after the last character.
  if (text.starts_with("\r\n") || text.ends_with("\r\n")) Fail();
  // A character of the source gives at most one byte and a line break two.
  if (text.size() > 2 * html.size()) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool dropStopWords = data[0] & 1;
  const bool lemmatize = data[0] & 2;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t cut = rest.find('\x1e');
  std::string_view a = rest.substr(0, cut);
  std::string_view b = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  CheckDisplayedText(a);
  CheckDisplayedText(b);

  int ab, aa;
  try {
    ab = CompareTexts(a, b, dropStopWords, lemmatize);
    aa = CompareTexts(a, a, dropStopWords, lemmatize);
  } catch (const AppError&) {
    return 0;
  }
  if (ab < 0 || ab > 100) Fail();
  if (aa != 100) Fail();  // every shingle of a text is among its own

  // The run's fast path gives the same figure.
  ShingleSet set(b, dropStopWords, lemmatize);
  if (set.MatchPercent(a) != ab) Fail();

  // And so do the steps as first described; their pairwise count is slow, so small texts only.
  if (size < 2048) {
    literal::Result r = literal::CompareTextsLiteral(a, b, dropStopWords, lemmatize);
    if (r.shingles == 0 || r.matched > r.shingles) Fail();
    if (static_cast<int>(r.matched * 100 / r.shingles) != ab) Fail();
  }
  return 0;
}
