// SPDX-License-Identifier: MIT
#pragma once
// udShingles: how much of one text occurs in another, by runs of 10 words.
//
// CompareTexts reads both texts through HtmlToText, lower-cases them, splits them into words,
// optionally drops the stop words and cuts every word to a crude stem, cuts each word list
// into shingles and counts A's shingles found among B's. ShingleSet does the work; the literal
// steps, one by one, are kept in bench/baseline as the reference it is held to.

#include <string>
#include <string_view>

// Match percentage of text A against text B, 0 to 100: the share of A's shingles found
// among B's, floor(100 * M / |SA|). Texts are Windows-1251, HTML or plain. Not symmetric.
// Throws AppError when the HTML step fails.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize);
// The same; a TextError of the HTML step names the text it concerns `nameA` or `nameB`.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize, const std::string& nameA,
                 const std::string& nameB);
