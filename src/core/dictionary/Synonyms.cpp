// SPDX-License-Identifier: MIT
#include "core/dictionary/Synonyms.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "core/dictionary/Marking.h"
#include "core/morphology/Agreement.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "core/text/Unicode.h"
#include "core/text/Utf8.h"

namespace {

bool AllWordChars(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsWordChar(c); });
}

// Calls f(start, run) for every maximal run of word characters.
template <typename F>
void ForEachWord(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    if (!IsWordChar(s[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < s.size() && IsWordChar(s[i])) ++i;
    f(start, s.substr(start, i - start));
  }
}

// The working text of one run of the command.
//
// Why the shortcuts give the literal result:
// - A free-standing occurrence has a non-word character (or the text's edge) on both sides,
//   so every word of the entry's text is a whole word of the text. `words_` holds every
//   word of the text, and the words of every marker written into it, so an entry with a
//   word outside it cannot occur.
// - An entry made of word characters alone occurs free-standing exactly where a whole word
//   of the text equals it and no delimiter stands before it. Marking such a word puts the
//   delimiter before it and "_N" behind it, which changes no other whole word, so these
//   marks can wait (`pending_`) and be written into the text in one pass.
// - Any other entry is marked on the real text by the literal loop; it first writes the
//   waiting marks. When its text holds none of the characters a mark brings (the delimiter,
//   "_", digits) and it does not occur in the text without the waiting marks, it does not
//   occur with them either, and the text need not be written out for it.
class Marker {
 public:
  Marker(std::string& text, char delimiter, std::vector<uint32_t>* questions)
      : text_(text), lower_(cp1251::Lower(text)), originalLower_(lower_), delimiter_(delimiter), questions_(questions) {
    ForEachWord(originalLower_, [&](size_t, std::string_view w) { words_.insert(w); });
  }

  // Whether every word of the lower-case entry text occurs in the text.
  bool MayOccur(std::string_view lowerWord) const {
    bool all = true;
    ForEachWord(lowerWord, [&](size_t, std::string_view w) { all = all && words_.count(w) != 0; });
    return all;
  }

  // An entry of word characters alone, with a delimiter that is not a word character.
  bool MarkWord(std::string_view lowerWord, int32_t position) {
    if (!indexValid_) BuildIndex();
    auto it = index_.find(lowerWord);
    if (it == index_.end()) return false;
    bool any = false;
    for (size_t q : it->second) {
      if (marked_[q] || (q > 0 && text_[q - 1] == delimiter_)) continue;
      if (!OccurrenceEndsMarker(text_, q + lowerWord.size())) continue;
      marked_[q] = 1;
      pending_.push_back({q, lowerWord.size(), position});
      any = true;
    }
    if (any) AddMarkerWords(std::string(lowerWord) + "_" + std::to_string(position));
    return any;
  }

  bool MarkAny(std::string_view lowerWord, int32_t position) {
    const std::string suffix = "_" + std::to_string(position);
    if (!pending_.empty()) {
      const bool bringsMarkChars =
          lowerWord.find(cp1251::Lower(delimiter_)) != std::string_view::npos ||
          std::any_of(lowerWord.begin(), lowerWord.end(), [](char c) { return c == '_' || (c >= '0' && c <= '9'); });
      if (!bringsMarkChars && FindBytes(lower_, lowerWord) == std::string::npos) return false;
      WritePending();
    }
    if (!MarkOccurrences(text_, lower_, lowerWord, delimiter_, suffix, questions_)) return false;  // text untouched
    InvalidateIndex();
    AddMarkerWords(std::string(1, cp1251::Lower(delimiter_)) + MacroNameForm(lowerWord) + suffix);
    return true;
  }

  void Finish() { WritePending(); }

 private:
  struct Pending {
    size_t pos;
    size_t length;
    int32_t position;
  };

  void AddMarkerWords(std::string lowerMarker) {
    ForEachWord(lowerMarker, [&](size_t, std::string_view w) {
      if (!words_.count(w)) words_.insert(owned_.emplace_back(w));
    });
  }

  void InvalidateIndex() {
    index_.clear();
    indexValid_ = false;
  }

  void BuildIndex() {
    index_.clear();
    marked_.assign(text_.size(), 0);
    ForEachWord(lower_, [&](size_t start, std::string_view w) { index_[w].push_back(start); });
    indexValid_ = true;
  }

  void WritePending() {
    if (pending_.empty()) return;
    InvalidateIndex();
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.pos < b.pos; });
    size_t extra = 0;
    for (const Pending& m : pending_) extra += 2 + std::to_string(m.position).size();
    std::string text, lower;
    text.reserve(text_.size() + extra);
    lower.reserve(text_.size() + extra);
    const char lowerDelimiter = cp1251::Lower(delimiter_);
    size_t last = 0;
    for (const Pending& m : pending_) {
      const std::string suffix = "_" + std::to_string(m.position);
      text.append(text_, last, m.pos - last).append(1, delimiter_).append(text_, m.pos, m.length).append(suffix);
      lower.append(lower_, last, m.pos - last).append(1, lowerDelimiter).append(lower_, m.pos, m.length).append(suffix);
      last = m.pos + m.length;
    }
    text.append(text_, last, std::string::npos);
    lower.append(lower_, last, std::string::npos);
    text_ = std::move(text);
    lower_ = std::move(lower);
    pending_.clear();
  }

  std::string& text_;
  std::string lower_;
  const std::string originalLower_;  // holds the words of words_ that came from the text
  const char delimiter_;
  std::deque<std::string> owned_;  // holds the words of words_ that came from markers
  std::unordered_set<std::string_view> words_;
  std::unordered_map<std::string_view, std::vector<size_t>> index_;  // views into lower_
  std::vector<uint8_t> marked_;
  std::vector<Pending> pending_;
  bool indexValid_ = false;
  std::vector<uint32_t>* questions_;  // the text's "?" no marker took (MarkOccurrences), when followed
};

}  // namespace

namespace {

// A tag of the Windows-1251 store: its name lower-cased by the code page, as the text's form
// reads it (AddTag lower-cases UTF-8).
void AddTag1251(TagStore& tags, std::string_view name, std::string_view variants, int order) {
  std::string line = cp1251::Lower(name);
  line.append(TagSeparator).append(std::to_string(order)).append(TagSeparator).append(variants);
  tags.AddLine(std::move(line));
}

// FindSynonyms over the entries `take` admits; `questions` as MarkOccurrences keeps it.
template <typename Take>
int FindSynonymsOf(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                   std::vector<uint32_t>* questions, Take&& take) {
  if (dictionary.Count() == 0 || text.empty()) return 0;
  Marker marker(text, delimiter, questions);
  const bool wholeWords = !IsWordChar(delimiter);
  std::unordered_set<std::string> names;
  for (const std::string& line : tags.Lines()) names.emplace(TagStore::NameField(line));
  int added = 0;
  for (int32_t i = 0; i < dictionary.Count(); ++i) {
    const TudWord& word = dictionary.GetWord(i);
    if (word.Synonyms().empty() || word.Text().empty() || !take(word)) continue;
    const std::string lowerWord = cp1251::Lower(word.Text());
    if (!marker.MayOccur(lowerWord)) continue;
    // An entry whose variants would not read back as one tag line (a line break or NUL in a
    // text, from a damaged or foreign base.dic) would break the tag table or cut the tag file
    // short when saved; it is left out, unmarked. The name is made of word characters alone.
    if (!TagStore::VariantsFitLine(dictionary.Variants(word))) continue;
    const std::string name = SynonymTagName(word.Text(), i);
    const bool marked =
        wholeWords && AllWordChars(lowerWord) ? marker.MarkWord(lowerWord, i) : marker.MarkAny(lowerWord, i);
    if (!marked) continue;
    if (names.count(cp1251::Lower(name))) continue;
    AddTag1251(tags, name, dictionary.Variants(word), kRandomOrder);
    names.emplace(cp1251::Lower(name));
    ++added;
  }
  marker.Finish();
  return added;
}

// An entry the word-by-word pass handles: one word, no apostrophe.
bool IsWordEntry(const TudWord& word) { return AllWordChars(word.Text()); }

// The text of an entry as a lemma: an apostrophe entry (лопат'а) without its apostrophe.
std::string LemmaText(const TudWord& word) {
  std::string t = cp1251::Lower(word.Text());
  std::erase(t, '\'');
  return t;
}

bool AllUpper(std::string_view w) {
  if (w.size() < 2) return false;
  bool letters = false;
  for (char c : w) {
    if (cp1251::Lower(c) != c) letters = true;
    else if (cp1251::Upper(c) != c) return false;
  }
  return letters;
}

}  // namespace

namespace {

int MarkSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                 std::vector<uint32_t>* questions) {
  return FindSynonymsOf(text, tags, dictionary, delimiter, questions, [](const TudWord&) { return true; });
}

// The word-by-word pass inserts the delimiter and a suffix around words, and so leaves every
// "?" of the text where it is.
int MarkSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                 const Morphology& morphology, std::vector<uint32_t>* questions) {
  if (dictionary.Count() == 0 || text.empty()) return 0;
  // Expressions and apostrophe entries first, as the plain command marks them.
  int added =
      FindSynonymsOf(text, tags, dictionary, delimiter, questions, [](const TudWord& w) { return !IsWordEntry(w); });

  // The entries by their text as a lemma, first position first; only those that can be marked.
  std::unordered_map<std::string, int32_t> byLemma;
  for (int32_t i = 0; i < dictionary.Count(); ++i) {
    const TudWord& word = dictionary.GetWord(i);
    if (word.Synonyms().empty() || word.Text().empty()) continue;
    const std::string lemma = LemmaText(word);
    if (!AllWordChars(lemma)) continue;
    byLemma.try_emplace(lemma, i);
  }
  std::unordered_set<std::string> names;
  for (const std::string& line : tags.Lines()) names.emplace(TagStore::NameField(line));

  struct Found {
    int32_t position = -1;
    std::string variants;
  };
  std::unordered_map<std::string, Found> cache;  // by the lower-case word
  auto decide = [&](const std::string& lower) -> Found {
    Found found;
    const std::vector<Reading> readings = morphology.Analyse(lower);
    if (readings.empty()) {
      // A word the morphology does not know is marked as the plain command marks it.
      auto it = byLemma.find(lower);
      if (it != byLemma.end() && IsWordEntry(dictionary.GetWord(it->second)) &&
          cp1251::Lower(dictionary.GetWord(it->second).Text()) == lower)
        found = {it->second, dictionary.Variants(dictionary.GetWord(it->second))};
      return found;
    }
    // The first reading whose lemma is an entry of a kind that admits it decides the entry;
    // the occurrence's readings are then those of that lemma the entry admits.
    int32_t position = -1;
    std::string lemma;
    for (const Reading& r : readings) {
      auto it = byLemma.find(morphology.Lemma(r));
      if (it == byLemma.end()) continue;
      if (!KindAdmits(dictionary.GetWord(it->second).Morphology, morphology.TagOf(r).PartOfSpeech())) continue;
      position = it->second;
      lemma = it->first;
      break;
    }
    if (position < 0) return found;
    const TudWord& entry = dictionary.GetWord(position);
    std::vector<Reading> own;
    for (const Reading& r : readings)
      if (morphology.Lemma(r) == lemma && KindAdmits(entry.Morphology, morphology.TagOf(r).PartOfSpeech()))
        own.push_back(r);
    std::vector<std::string> variants = {lower};
    for (int32_t id : entry.Synonyms()) {
      const TudWord* other = dictionary.FindById(id);
      if (!other) continue;
      std::optional<std::string> form = InflectLike(morphology, other->Text(), own);
      if (!form || std::find(variants.begin(), variants.end(), *form) != variants.end()) continue;
      variants.push_back(std::move(*form));
    }
    if (variants.size() < 2) return found;
    std::string joined = variants[0];
    for (size_t k = 1; k < variants.size(); ++k) joined += "&" + variants[k];
    if (!TagStore::VariantsFitLine(joined)) return found;
    return {position, std::move(joined)};
  };

  struct Mark {
    size_t pos, length;
    std::string suffix;
  };
  std::vector<Mark> marks;
  ForEachWord(text, [&](size_t start, std::string_view w) {
    if (start > 0 && text[start - 1] == delimiter) return;  // a macro already
    if (!OccurrenceEndsMarker(text, start + w.size()) || AllUpper(w)) return;
    const std::string lower = cp1251::Lower(w);
    auto it = cache.find(lower);
    if (it == cache.end()) it = cache.emplace(lower, decide(lower)).first;
    const Found& found = it->second;
    if (found.position < 0) return;
    const std::string suffix = "_" + std::to_string(found.position);
    marks.push_back({start, w.size(), suffix});
    const std::string name = lower + suffix;
    if (names.insert(name).second) {
      AddTag1251(tags, name, found.variants, kRandomOrder);
      ++added;
    }
  });
  if (marks.empty()) return added;
  std::string out;
  out.reserve(text.size() + marks.size() * 8);
  size_t last = 0;
  for (const Mark& m : marks) {
    out.append(text, last, m.pos - last).append(1, delimiter).append(text, m.pos, m.length).append(m.suffix);
    last = m.pos + m.length;
  }
  out.append(text, last, std::string::npos);
  text = std::move(out);
  return added;
}

}  // namespace

int FindSynonymsIn1251(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter) {
  return MarkSynonyms(text, tags, dictionary, delimiter, nullptr);
}

int FindSynonymsIn1251(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                       const Morphology& morphology) {
  return MarkSynonyms(text, tags, dictionary, delimiter, morphology, nullptr);
}

namespace {

// The dictionary reads texts in Windows-1251, as base.dic holds them: the text goes in with
// every character the code page lacks as "?" (a non-word character that ends a macro name,
// as it always read), and those characters come back in their places once it is marked. A
// marker of an entry holding "?" takes such a character in as it took the "?"; the marking
// says which "?" are left, so the others come back where they were.
class InDictionaryForm {
 public:
  InDictionaryForm(std::string_view text, const TagStore& tags) {
    text_ = cp1251::FromUtf8(text);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
      const Utf8Char u = DecodeUtf8(p, end);
      if (u.length > 1 || u.broken || u.cp == '?') {
        const bool lost = u.broken || !cp1251::HasByte(u.cp) || u.cp == '?';
        if (lost && u.cp != '?') hasLost_ = true;
        if (lost) questions_.emplace_back(u.cp == '?' ? std::string_view("?") : std::string_view(p, u.length));
      }
      p += u.length;
    }
    std::vector<std::string> lines;
    lines.reserve(tags.Count());
    for (const std::string& line : tags.Lines()) lines.push_back(cp1251::FromUtf8(line));
    tags_.SetLines(std::move(lines));
    before_ = tags.Count();
    if (hasLost_) {
      left_.resize(questions_.size());
      for (uint32_t k = 0; k < left_.size(); ++k) left_[k] = k;
    }
  }

  std::string& Text() { return text_; }
  TagStore& Tags() { return tags_; }
  // The "?" the marking is to keep track of, when the text has characters to bring back.
  std::vector<uint32_t>* Questions() { return hasLost_ ? &left_ : nullptr; }

  // The marked text in UTF-8 into `text`, the added tags into `tags`.
  void Back(std::string& text, TagStore& tags) const {
    std::string out;
    if (!hasLost_) {
      out = cp1251::ToUtf8(text_);
    } else {
      // Marking writes no "?": the k-th one left is the text's left_[k]-th.
      out.reserve(text_.size() * 2);
      size_t q = 0;
      for (char c : text_) {
        if (c == '?' && q < left_.size()) out += questions_[left_[q++]];
        else utf8::Append(out, cp1251::ToUnicode(static_cast<unsigned char>(c)));
      }
    }
    text = std::move(out);
    std::vector<std::string> lines = tags.Lines();
    for (size_t i = before_; i < tags_.Count(); ++i) {
      const std::string line = cp1251::ToUtf8(tags_.Line(i));
      const std::string_view name = TagStore::NameField(line);
      lines.push_back(utf8::Lower(name) + line.substr(name.size()));
    }
    tags.SetLines(std::move(lines));
  }

 private:
  std::string text_;
  std::vector<std::string_view> questions_;  // every "?" of the form, as the text has it: views into it
  std::vector<uint32_t> left_;               // those no marker took
  bool hasLost_ = false;
  TagStore tags_;
  size_t before_ = 0;
};

}  // namespace

int FindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter) {
  InDictionaryForm form(text, tags);
  const int added = MarkSynonyms(form.Text(), form.Tags(), dictionary, delimiter, form.Questions());
  form.Back(text, tags);
  return added;
}

int FindSynonyms(std::string& text, TagStore& tags, const TudDictionary& dictionary, char delimiter,
                 const Morphology& morphology) {
  InDictionaryForm form(text, tags);
  const int added = MarkSynonyms(form.Text(), form.Tags(), dictionary, delimiter, morphology, form.Questions());
  form.Back(text, tags);
  return added;
}
