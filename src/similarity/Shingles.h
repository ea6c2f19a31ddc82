#pragma once
// udShingles: how much of one text occurs in another, by runs of 10 words.

#include <string>
#include <string_view>

// Match percentage of text A against text B, 0 to 100: the share of A's shingles found
// among B's. Texts are Windows-1251, HTML or plain.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize);
