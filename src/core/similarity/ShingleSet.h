// SPDX-License-Identifier: MIT
#pragma once
// One text reduced once to its shingles, then measured against many texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/TextWords.h"

// One comparison's count: M of A's |SA| shingles were found among B's.
struct ShingleMatch {
  size_t matched = 0;
  size_t shingles = 1;  // never 0: a text of up to 10 words has one shingle
  // floor(100 * matched / shingles), 0 to 100.
  int Percent() const { return static_cast<int>(matched * 100 / shingles); }
};

// The words of the stretches of texts between a template's fixed runs, kept by their text for
// one template reading, so that a stretch seen before (a variant with the template text around
// it) is copied instead of read again. Up to 4,096 stretches and 4 MB are kept, so memory does
// not grow with the number of texts. One per thread.
class StretchWords {
 public:
  StretchWords();
  ~StretchWords();
  StretchWords(const StretchWords&) = delete;
  StretchWords& operator=(const StretchWords&) = delete;

 private:
  friend class TemplateWords;
  struct Map;
  std::unique_ptr<Map> map_;
};

// Buffers for the words of one text, kept by a caller that measures many texts in turn, so
// that they are not allocated for each. One per thread.
class ShingleScratch {
 public:
  ShingleScratch();
  ~ShingleScratch();
  ShingleScratch(const ShingleScratch&) = delete;
  ShingleScratch& operator=(const ShingleScratch&) = delete;

 private:
  friend class ShingleSet;
  std::unique_ptr<TextWords> words_;
  StretchWords stretches_;
  // Where each fixed run's words stand in words_: its first word and the run.
  std::vector<std::pair<uint32_t, uint32_t>> places_;
  // For the set and the template words last measured with (by their serial numbers): per fixed
  // run, how many of its inner shingles (of its own words alone) the set has, the last apart.
  uint64_t innerSet_ = 0;
  uint64_t innerWords_ = 0;
  std::vector<std::pair<uint32_t, bool>> inner_;
  // For the same set and template words: the count of each group of stretches seen before.
  struct Groups;
  std::unique_ptr<Groups> groups_;
};

// The words of a template's fixed runs, read once with a set's options.
class TemplateWords {
 public:
  TemplateWords(const HtmlTemplate& t, bool dropStopWords, bool lemmatize);
  ~TemplateWords();
  TemplateWords(const TemplateWords&) = delete;
  TemplateWords& operator=(const TemplateWords&) = delete;

  // The words of a text given by HtmlTemplate::Displayed with cuts: those of `displayed` with
  // the fixed runs' put in at the cuts, as ReadTextWords would give them for the whole text.
  void Read(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts, TextWords& out) const;
  // The same, noting where each fixed run's words begin in `out` (its first word, the run).
  void Read(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts, TextWords& out,
            std::vector<std::pair<uint32_t, uint32_t>>* places, StretchWords* stretches = nullptr) const;
  // The same, with the stretches between the fixed runs taken from `stretches` where seen before.
  void Read(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts, TextWords& out,
            StretchWords& stretches) const {
    Read(displayed, cuts, out, nullptr, &stretches);
  }
  // The words of fixed run `run`.
  size_t RunWords(size_t run) const { return runs_[run].Count(); }

  // The groups of a text read with `cuts`: its stretches from `first` to `last` with the short
  // fixed runs between them, ended by a fixed run of ShingleSize - 1 words or more (cut `last`)
  // or the text's end (`last` is cuts.size()). No shingle reaches across such a run, so the
  // shingles that take in a group's words depend on nothing else. Calls f(first, last) in order.
  template <class F>
  void ForEachGroup(std::span<const HtmlTemplate::Cut> cuts, F f) const {
    for (size_t first = 0; first <= cuts.size();) {
      size_t last = first;
      while (last < cuts.size() && runs_[cuts[last].run].Count() < ShingleSize - 1) ++last;
      f(first, last);
      first = last + 1;
    }
  }
  // The numbers of the fills shown in a group's stretches (`shown` as HtmlTemplate::Seen::Shown
  // gives them), which tell its text where every one is kept; nullopt otherwise.
  static std::optional<std::span<const int32_t>> ShownIn(std::span<const HtmlTemplate::Cut> cuts,
                                                         std::span<const int32_t> shown, size_t first, size_t last);

 private:
  friend class ShingleSet;
  std::vector<TextWords> runs_;
  uint64_t serial_;  // told apart from every other, for what scratches keep of it
  bool dropStopWords_;
  bool lemmatize_;
};

// Text B of CompareTexts, read once. MatchPercent(a) equals
// CompareTexts(a, b, dropStopWords, lemmatize) but reads only `a`, so a run that checks
// every text against its first one builds one ShingleSet from the first text
// (dropStopWords = true, lemmatize = the setting) and asks it for each later text.
// Construction and MatchPercent throw AppError when the HTML step fails. The set holds some
// 40 bytes per word of B. Const calls may run from several threads at once.
class ShingleSet {
 public:
  ShingleSet(std::string_view b, bool dropStopWords, bool lemmatize);
  ~ShingleSet();
  ShingleSet(ShingleSet&&) noexcept;
  ShingleSet& operator=(ShingleSet&&) noexcept;

  int MatchPercent(std::string_view a) const { return Match(a).Percent(); }
  ShingleMatch Match(std::string_view a) const;
  // The same for a text A that has been through HtmlToText already.
  ShingleMatch MatchDisplayed(std::string_view displayedA) const;
  // The same for a text given by HtmlTemplate::Displayed with cuts, whose fixed runs were read
  // into `fixed` (with this set's options), with buffers the caller keeps from text to text.
  // The shingles inside a fixed run are the same in every text: they are looked up once for
  // each `fixed` and set the scratch is used with. The others are counted by groups of the
  // stretches between fixed runs of 9 words or more (whose shingles reach no further), and a
  // group's count is kept by its stretches' text, so a stretch seen before is not read again.
  // With `shown` (HtmlTemplate::Seen::Shown for the text), a group whose fills are all kept
  // there is known by their numbers instead of its text.
  ShingleMatch MatchDisplayed(std::string_view displayedA, std::span<const HtmlTemplate::Cut> cuts,
                              const TemplateWords& fixed, ShingleScratch& scratch,
                              std::span<const int32_t> shown = {}) const;

 private:
  ShingleMatch MatchWords(const TextWords& wa) const;
  // MatchDisplayed from the text's words, read whole.
  ShingleMatch MatchRead(std::string_view displayedA, std::span<const HtmlTemplate::Cut> cuts,
                         const TemplateWords& fixed, ShingleScratch& scratch) const;
  // The inner shingles' counts of `fixed` in the scratch, looked up when it has none for them.
  void CountInner(const TemplateWords& fixed, ShingleScratch& scratch) const;

  struct Data;
  std::unique_ptr<Data> d_;
  bool dropStopWords_;
  bool lemmatize_;
};
