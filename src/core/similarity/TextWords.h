// SPDX-License-Identifier: MIT
#pragma once
// The compared words of one text in the compact form the fast comparison works on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using WordList = std::vector<std::string>;

// The words of one shingle.
inline constexpr size_t ShingleSize = 10;

// The 14 stop words, lower-case Windows-1251, in their fixed order.
const WordList& StopWords();

// Words back to back, each followed by one space, so that words i..i+9 are one contiguous
// run of `chars` that reads exactly as the shingle made of them: comparing two such runs is
// comparing the two shingles.
struct TextWords {
  std::string chars;
  std::vector<uint32_t> start;  // start[i]: offset of word i; one more entry: chars.size()
  std::vector<uint64_t> hash;   // hash of word i (without its space)

  size_t Count() const { return start.empty() ? 0 : start.size() - 1; }
  std::string_view Word(size_t i) const { return {chars.data() + start[i], start[i + 1] - start[i] - 1}; }
  // Words i..i+k-1, each followed by a space.
  std::string_view Run(size_t i, size_t k) const { return {chars.data() + start[i], start[i + k] - start[i]}; }
};

// Steps 1 to 5 of the comparison on one text: HTML step, lower case, words, then the optional
// dropping of stop words and cutting to stems. `scratch` is a buffer the caller may reuse.
void ReadTextWords(std::string_view text, bool dropStopWords, bool lemmatize, TextWords& out, std::string& scratch);

// Steps 2 to 5 on a text that has been through the HTML step already.
void ReadDisplayedWords(std::string_view displayed, bool dropStopWords, bool lemmatize, TextWords& out);
