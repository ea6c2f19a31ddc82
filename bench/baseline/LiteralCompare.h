// SPDX-License-Identifier: MIT
#pragma once
// The shingle comparison exactly as first described: lists of strings, every shingle of A
// compared with every shingle of B, and the percentage formed in extended floating point as
// (100 / |SA|) * M, truncated. That last step gives 99 for 97 matching shingles out of 97;
// the program itself returns the exact floor(100 * M / |SA|). Kept as the reference the
// fast comparison is measured and checked against.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace literal {

using Strings = std::vector<std::string>;

Strings SplitWords(std::string text);  // CR LF pairs removed first, then runs of word chars
void DropStopWords(Strings& words);
void EmulateLemmatization(Strings& words);
Strings MakeShingles(const Strings& words);
size_t CountMatches(const Strings& sa, const Strings& sb);  // pairwise, |SA| x |SB|

// Steps 1 to 5 for one text: HTML step, lower case, words, optional steps.
Strings Words(std::string_view text, bool dropStopWords, bool lemmatize);

struct Result {
  size_t matched;
  size_t shingles;
  int percent;  // the truncated floating-point formula
};
Result CompareTextsLiteral(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize);

// (100 / shingles) * matched in extended precision, truncated toward zero.
int TruncatedPercent(size_t matched, size_t shingles);

}  // namespace literal
