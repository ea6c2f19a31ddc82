// SPDX-License-Identifier: MIT
#include "baseline/LiteralCompare.h"

#include "core/similarity/HtmlToText.h"
#include "core/text/CodePage.h"

namespace literal {

namespace {
// Measures how much of text A turns up again in text B, holding every stage in plain lists of
// strings. CompareTextsLiteral takes both texts through the HTML step, lower-casing, SplitWords
// and the optional word steps to MakeShingles, and the result is relative to A's shingles, so
// swapping the texts can change it. Stop words are matched whole and in lower case, so they must
// go before EmulateLemmatization shortens the words.
const char* const kStopWordsUtf8[] = {"в",  "и",  "для", "с",   "о",   "или", "на",
                                      "об", "по", "над", "где", "как", "под", "у"};
}

Strings SplitWords(std::string text) {
  // Replace every CR LF with nothing, scanning left to right without going back.
  std::string joined;
  size_t from = 0;
  // Words on either side of a removed pair fuse: "ab\r\ncd" gives the single word "abcd".
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    joined += text.substr(from, at - from);
  joined += text.substr(from);

  Strings words;
  std::string word;
  for (size_t i = 0; i < joined.size(); ++i) {
    if (IsWordChar(joined[i])) {
      word += joined[i];
    } else {
      if (word != "") words.push_back(word);
      word = "";
    }
  }
  if (word != "") words.push_back(word);
  return words;
}

void DropStopWords(Strings& words) {
  for (const char* stopUtf8 : kStopWordsUtf8) {
    std::string stop = W(stopUtf8);
    // Going backwards, an erase shifts only words already looked at.
    for (size_t i = words.size(); i-- > 0;)
      if (words[i] == stop) words.erase(words.begin() + static_cast<long>(i));
  }
}

void EmulateLemmatization(Strings& words) {
  for (std::string& w : words) {
    size_t l = w.size();
    // Lengths are in bytes, one per letter in Windows-1251: 7 letters keep 6, but 6 letters keep
    // 3.
    if (l >= 7) w = w.substr(0, 6);
    else if (l >= 4) w = w.substr(0, 3);
    else if (l == 3) w = w.substr(0, 2);
  }
}

Strings MakeShingles(const Strings& words) {
  Strings shingles;
  // Even a text without words yields one (empty) shingle, so the percentage never divides by zero.
  if (words.size() <= 10) {
    std::string s;
    for (const std::string& w : words) s = s + w + "\r\n";
    shingles.push_back(s);
  } else {
    // The size is above ten here, so the unsigned subtraction cannot wrap.
    for (size_t k = 0; k <= words.size() - 11; ++k) {
      std::string s;
      for (size_t j = k; j <= k + 9; ++j) s = s + words[j] + " ";
      shingles.push_back(s);
    }
  }
  return shingles;
}

size_t CountMatches(const Strings& sa, const Strings& sb) {
  size_t m = 0;
  for (const std::string& a : sa) {
    for (const std::string& b : sb) {
      if (a == b) {
        ++m;
        // Stopping at the first equal shingle counts each entry of A at most once, which keeps the
        // percentage within 100.
        break;
      }
    }
  }
  return m;
}

Strings Words(std::string_view text, bool dropStopWords, bool lemmatize) {
  Strings words = SplitWords(cp1251::Lower(HtmlToText(text)));
  if (dropStopWords) DropStopWords(words);
  if (lemmatize) EmulateLemmatization(words);
  return words;
}

int TruncatedPercent(size_t matched, size_t shingles) {
  long double step = 100.0L / static_cast<long double>(shingles);
  return static_cast<int>(step * static_cast<long double>(matched));
}

Result CompareTextsLiteral(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize) {
  std::string ta = HtmlToText(a);
  std::string tb = HtmlToText(b);
  ta = cp1251::Lower(ta);
  tb = cp1251::Lower(tb);
  Strings wa = SplitWords(ta);
  Strings wb = SplitWords(tb);
  if (dropStopWords) {
    DropStopWords(wa);
    DropStopWords(wb);
  }
  if (lemmatize) {
    EmulateLemmatization(wa);
    EmulateLemmatization(wb);
  }
  Strings sa = MakeShingles(wa);
  Strings sb = MakeShingles(wb);
  size_t m = CountMatches(sa, sb);
  return Result{m, sa.size(), TruncatedPercent(m, sa.size())};
}

}  // namespace literal
