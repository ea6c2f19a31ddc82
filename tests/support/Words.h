// SPDX-License-Identifier: MIT
#pragma once
// Words for the comparison's tests.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/similarity/TextWords.h"
#include "core/text/CodePage.h"

// The Windows-1251 text as UTF-8 with CR, LF and tab made visible, for failure messages.
inline std::string Shown(const std::string& cp1251Text) {
  std::string s;
  for (char c : cp1251::ToUtf8(cp1251Text)) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else s += c;
  }
  return s;
}

// Windows-1251 words from UTF-8 ones.
inline WordList Ws(std::initializer_list<const char*> utf8) {
  WordList out;
  for (const char* w : utf8) out.push_back(W(w));
  return out;
}

// "w0 w1 ... w{n-1}": n distinct words that no optional step changes.
inline std::string Numbered(int n, int from = 0) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += "w" + std::to_string(i) + " ";
  return s;
}

// The words CompareTexts cuts into shingles for one text, as a list: the HTML step, lower
// case, the words and the optional steps, read by the fast path.
inline WordList ComparedWords(std::string_view text, bool dropStopWords, bool lemmatize) {
  TextWords tw;
  std::string scratch;
  ReadTextWords(text, dropStopWords, lemmatize, tw, scratch);
  WordList words;
  words.reserve(tw.Count());
  for (size_t i = 0; i < tw.Count(); ++i) words.emplace_back(tw.Word(i));
  return words;
}
