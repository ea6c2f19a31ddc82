// SPDX-License-Identifier: MIT
#include "core/dictionary/Marking.h"

#include <algorithm>

#include "core/dictionary/Dictionary.h"

#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"

namespace {

// Rewrites text[at, at + length) in MacroNameForm.
void WriteNameForm(std::string& text, size_t at, size_t length) {
  // Replaces one byte with one byte, so the length and every offset a caller holds stay valid.
  for (size_t i = at; i < at + length; ++i)
    if (!IsWordChar(text[i])) text[i] = '_';
}

}  // namespace

bool OccurrenceEndsMarker(std::string_view text, size_t end) {
  // The size test comes first so that text[end] is never read past the end; `end` must not exceed
  // the text's size.
  return end == text.size() || IsMacroTerminator(text[end]);
}

std::string MacroNameForm(std::string_view text) {
  std::string out(text);
  WriteNameForm(out, 0, out.size());
  return out;
}

std::string SynonymTagName(std::string_view text, int32_t position) {
  // "ice-cream" at position 4 gives "ice_cream_4". The position keeps entries apart whose forms
  // coincide, such as "ice cream".
  return MacroNameForm(text) + "_" + std::to_string(position);
}

bool MarkOccurrences(std::string& text, std::string& lower, std::string_view lowerWord, char delimiter,
                     std::string_view suffix, std::vector<uint32_t>* questions) {
  // An entry without "?" can take none into a marker, so the counting below is skipped for it.
  if (questions && lowerWord.find('?') == std::string_view::npos) questions = nullptr;
  const size_t L = lowerWord.size();
  if (L == 0) return false;
  const std::string lowerSuffix = cp1251::Lower(suffix);
  const char lowerDelimiter = cp1251::Lower(delimiter);
  bool marked = false;
  size_t p = FindBytes(lower, lowerWord, 0);
  while (p != std::string::npos) {
    bool freeStart = p == 0 || (text[p - 1] != delimiter && !IsWordChar(text[p - 1]));
    bool freeEnd = OccurrenceEndsMarker(text, p + L);
    if (freeStart && freeEnd) {
      if (questions) {
        // Counted before WriteNameForm turns the "?" into "_". With "a? b?c", the entry "b?c" and
        // questions {0, 1}, one "?" stands before the occurrence, so index 1 is erased and {0} is
        // left. The index stays put in the loop because each erase moves the next "?" into it.
        const size_t before = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(p), '?'));
        for (size_t i = p; i < p + L; ++i)
          if (text[i] == '?' && before < questions->size())
            questions->erase(questions->begin() + static_cast<long>(before));
      }
      WriteNameForm(text, p, L);
      WriteNameForm(lower, p, L);
      // The suffix goes in first, while p + L is still the occurrence's end. With "%" and "_7", "a
      // cat b" becomes "a cat_7 b", then "a %cat_7 b".
      text.insert(p + L, suffix);
      lower.insert(p + L, lowerSuffix);
      text.insert(p, 1, delimiter);
      lower.insert(p, 1, lowerDelimiter);
      marked = true;
    }
    // Resuming one character on finds a marked occurrence of word characters again, now
    // behind the delimiter, and lets overlapping occurrences be seen.
    p = FindBytes(lower, lowerWord, p + 1);
  }
  return marked;
}

std::string TudDictionary::MarkInText(int32_t position, std::string& text, char delimiter) const {
  const TudWord& word = GetWord(position);
  if (word.Synonyms().empty() || word.Text().empty()) return {};
  std::string lower = cp1251::Lower(text);
  // An empty result tells the caller that nothing was marked and `text` is unchanged.
  if (!MarkOccurrences(text, lower, cp1251::Lower(word.Text()), delimiter, "_" + std::to_string(position))) return {};
  return Variants(word);
}

std::string TudDictionary::Variants(const TudWord& word) const {
  std::string variants(word.Text());
  for (int32_t id : word.Synonyms()) {
    // An id that no entry has is skipped, so the result may be the entry's own text alone, without
    // "&".
    if (const TudWord* other = FindById(id)) {
      variants += '&';
      variants += other->Text();
    }
  }
  return variants;
}
