// SPDX-License-Identifier: MIT
#include "core/morphology/Agreement.h"

#include "core/text/CodePage.h"

namespace {

constexpr char kYo = '\xB8', kYe = '\xE5';

bool Invariable(uint8_t pos) {
  return pos == kAdvb || pos == kConj || pos == kPrep || pos == kPrcl || pos == kIntj || pos == kPred;
}
bool VerbLike(uint8_t pos) { return pos == kVerb || pos == kInfn || pos == kPrtf || pos == kPrts || pos == kGrnd; }
bool AdjectiveLike(uint8_t pos) { return pos == kAdjf || pos == kAdjs || pos == kComp; }

// The readings of a lower-case word, those in their dictionary form first (thesaurus words
// are written in it).
std::vector<Reading> LemmaFirst(const Morphology& m, std::string_view word) {
  std::vector<Reading> all = m.Analyse(word), out;
  for (const Reading& r : all)
    if (r.form == 0) out.push_back(r);
  for (const Reading& r : all)
    if (r.form != 0) out.push_back(r);
  return out;
}

// A single word in the form `target`, or nothing.
std::optional<std::string> WordLike(const Morphology& m, std::string_view word, const Tag& target) {
  for (const Reading& r : LemmaFirst(m, word)) {
    if (m.TagOf(r).abbreviation) continue;
    const int f = m.FormLike(r, target, 0, 0, word);
    if (f >= 0) return m.Spell(r, f);
  }
  return std::nullopt;
}

std::vector<std::string> SplitSpaces(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// A preposition, conjunction or particle (в, и, не) is never the word an expression turns on,
// whatever else the dictionary reads it as.
bool FunctionWord(const Morphology& m, std::string_view word) {
  for (const Reading& r : m.Analyse(word)) {
    const uint8_t pos = m.TagOf(r).PartOfSpeech();
    if (pos == kPrep || pos == kConj || pos == kPrcl || pos == kIntj) return true;
  }
  return false;
}

// An expression in the form `target`: the words before the head agree with it, the head
// takes the form, the words after it stay.
std::optional<std::string> ExpressionLike(const Morphology& m, std::vector<std::string> words, const Tag& target) {
  const uint8_t pos = target.PartOfSpeech();
  if (Invariable(pos)) return Join(words);
  if (pos == kAdjf || pos == kPrtf) {
    // Every full adjective or participle in its dictionary form agrees (первый встречный →
    // первая встречная); the other words stay.
    bool any = false;
    for (std::string& w : words) {
      for (const Reading& r : LemmaFirst(m, w)) {
        const Tag& own = m.TagOf(r);
        if (own.abbreviation) continue;
        if ((own.PartOfSpeech() != kAdjf && own.PartOfSpeech() != kPrtf) || own.Of(Gram::Case) != 1) continue;
        Tag want = target;
        want.values[static_cast<size_t>(Gram::Pos)] = own.PartOfSpeech();
        const int f = m.FormLike(r, want, 0, 0, w);
        if (f < 0) return std::nullopt;
        w = m.Spell(r, f);
        any = true;
        break;
      }
    }
    return any ? std::optional<std::string>(Join(words)) : std::nullopt;
  }
  for (size_t h = 0; h < words.size(); ++h) {
    if (FunctionWord(m, words[h])) continue;
    for (const Reading& r : LemmaFirst(m, words[h])) {
      const Tag& own = m.TagOf(r);
      if (own.abbreviation) continue;
      const bool head = (pos == kNoun && own.PartOfSpeech() == kNoun && own.Of(Gram::Case) == 1) ||
                        (VerbLike(pos) && own.PartOfSpeech() == kInfn) ||
                        (AdjectiveLike(pos) && own.PartOfSpeech() == kAdjf && r.form == 0);
      if (!head) continue;
      const int f = m.FormLike(r, target, 0, 0, words[h]);
      if (f < 0) return std::nullopt;
      // A noun's adjectives before it take its gender and animacy, the target's case and number.
      if (pos == kNoun) {
        for (size_t k = 0; k < h; ++k) {
          Tag adj = target;
          adj.values[static_cast<size_t>(Gram::Pos)] = kAdjf;
          adj.rest = 0;
          const uint8_t gender = own.Of(Gram::Gender) == 4 ? uint8_t{1} : own.Of(Gram::Gender);
          std::optional<std::string> agreed;
          for (const Reading& a : LemmaFirst(m, words[k])) {
            const uint8_t apos = m.TagOf(a).PartOfSpeech();
            if (apos != kAdjf && apos != kPrtf) continue;
            adj.values[static_cast<size_t>(Gram::Pos)] = apos;
            const int af = m.FormLike(a, adj, gender, own.Of(Gram::Animacy), words[k]);
            if (af >= 0) {
              agreed = m.Spell(a, af);
              break;
            }
          }
          if (!agreed) return std::nullopt;  // a word before the noun that does not agree with it
          words[k] = *agreed;
        }
      }
      words[h] = m.Spell(r, f);
      return Join(words);
    }
  }
  return std::nullopt;
}

}  // namespace

bool KindAdmits(int kind, uint8_t pos) {
  switch (kind) {
    case 1: return pos == kNoun;
    case 2: return VerbLike(pos);
    case 3: return AdjectiveLike(pos);
    default: return true;
  }
}

std::optional<std::string> InflectLike(const Morphology& m, std::string_view synonym,
                                       const std::vector<Reading>& readings) {
  if (readings.empty() || synonym.empty()) return std::nullopt;
  const std::string lower = cp1251::Lower(synonym);
  const std::vector<std::string> words = SplitSpaces(lower);
  if (words.empty()) return std::nullopt;
  std::optional<std::string> form;
  for (const Reading& r : readings) {
    const Tag& target = m.TagOf(r);
    form = words.size() == 1 ? WordLike(m, words[0], target) : ExpressionLike(m, words, target);
    if (form) break;
  }
  if (!form) return std::nullopt;
  // Written as the thesaurus writes it: "е" for the dictionary's "ё" unless it wrote "ё", and
  // a capital it began with.
  if (lower.find(kYo) == std::string::npos)
    for (char& c : *form)
      if (c == kYo) c = kYe;
  if (!form->empty() && synonym[0] != lower[0]) (*form)[0] = cp1251::Upper((*form)[0]);
  return form;
}
