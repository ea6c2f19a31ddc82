#include "core/similarity/Shingles.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "core/similarity/TextWords.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"

const WordList& StopWords() {
  static const WordList words = {W("в"),  W("и"),  W("для"), W("с"),   W("о"),   W("или"), W("на"),
                                 W("об"), W("по"), W("над"), W("где"), W("как"), W("под"), W("у")};
  return words;
}

WordList SplitWords(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += text[i];
  }
  WordList words;
  std::string word;
  for (char c : joined) {
    if (IsWordChar(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void DropStopWords(WordList& words) {
  const WordList& stops = StopWords();
  std::erase_if(words, [&](const std::string& w) { return std::find(stops.begin(), stops.end(), w) != stops.end(); });
}

void EmulateLemmatization(WordList& words) {
  for (std::string& w : words) {
    size_t n = w.size();
    if (n >= 7) w.resize(6);
    else if (n >= 4) w.resize(3);
    else if (n == 3) w.resize(2);
  }
}

WordList MakeShingles(const WordList& words) {
  WordList shingles;
  if (words.size() <= ShingleSize) {
    std::string one;
    for (const std::string& w : words) one += w + "\r\n";
    shingles.push_back(std::move(one));
    return shingles;
  }
  shingles.reserve(words.size() - ShingleSize);
  for (size_t k = 0; k + ShingleSize < words.size(); ++k) {
    std::string s;
    for (size_t j = k; j < k + ShingleSize; ++j) s += words[j] + ' ';
    shingles.push_back(std::move(s));
  }
  return shingles;
}

size_t CountMatches(const WordList& sa, const WordList& sb) {
  std::unordered_set<std::string_view> inB(sb.begin(), sb.end());
  return static_cast<size_t>(std::count_if(sa.begin(), sa.end(), [&](const std::string& s) { return inB.contains(s); }));
}

int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize) {
  return ShingleSet(b, dropStopWords, lemmatize).MatchPercent(a);
}

int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize, const std::string& nameA,
                 const std::string& nameB) {
  std::optional<ShingleSet> set;
  try {
    set.emplace(b, dropStopWords, lemmatize);
  } catch (const TextError& e) {
    throw e.Named(nameB);
  }
  try {
    return set->MatchPercent(a);
  } catch (const TextError& e) {
    throw e.Named(nameA);
  }
}

WordList ComparedWords(std::string_view text, bool dropStopWords, bool lemmatize) {
  TextWords tw;
  std::string scratch;
  ReadTextWords(text, dropStopWords, lemmatize, tw, scratch);
  WordList words;
  words.reserve(tw.Count());
  for (size_t i = 0; i < tw.Count(); ++i) words.emplace_back(tw.Word(i));
  return words;
}
