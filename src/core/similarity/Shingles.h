#pragma once
// udShingles: how much of one text occurs in another, by runs of 10 words.
//
// CompareTexts reads both texts through HtmlToText, lower-cases them, splits them into words,
// optionally drops the stop words and cuts every word to a crude stem, cuts each word list
// into shingles and counts A's shingles found among B's. The steps are also offered one by
// one, in their plain string form, for callers and tests that want a single step.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"

using WordList = std::vector<std::string>;

inline constexpr size_t ShingleSize = 10;

// The 14 stop words, lower-case Windows-1251, in their fixed order.
const WordList& StopWords();

// Removes every CR LF pair (joining what stands on either side), then gives each maximal run
// of word characters (IsWordChar) as one word, in text order. Case is left as it is.
WordList SplitWords(std::string_view text);

// Removes the words equal to a stop word; the rest keep their order.
void DropStopWords(WordList& words);

// Cuts each word: 7 or more characters keep 6, 4 to 6 keep 3, 3 keep 2, 1 or 2 stay whole.
void EmulateLemmatization(WordList& words);

// Up to 10 words: one shingle, each word followed by CR LF ("" for no words). More than
// 10 words (N): N - 10 shingles, shingle k being words k..k+9 each followed by a space; the
// last word belongs to none.
WordList MakeShingles(const WordList& words);

// The number of positions of sa whose shingle equals some shingle of sb.
size_t CountMatches(const WordList& sa, const WordList& sb);

// Match percentage of text A against text B, 0 to 100: the share of A's shingles found
// among B's, floor(100 * M / |SA|). Texts are Windows-1251, HTML or plain. Not symmetric.
// Throws AppError when the HTML step fails.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize);
// The same; a TextError of the HTML step names the text it concerns `nameA` or `nameB`.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize, const std::string& nameA,
                 const std::string& nameB);

// The words CompareTexts cuts into shingles for one text: the HTML step, lower case,
// SplitWords and the optional steps.
WordList ComparedWords(std::string_view text, bool dropStopWords, bool lemmatize);
