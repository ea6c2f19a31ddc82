// SPDX-License-Identifier: MIT
#pragma once
// How a generation run measures a text against the first text of the run, or against every
// text it has accepted.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// Where one macro's variant stands in a generated text: bytes [begin, end).
struct FillSpan {
  size_t begin;
  size_t end;
};

// A text's match percentages: with the first text, and the highest with the texts accepted
// before it (the same as `first` for a check against the first text alone); and whether the
// check accepts the text, which the run follows.
struct TextMatch {
  int first = 0;
  int highest = 0;
  bool accepted = true;
};

// The check decides alone which texts a run writes: it holds the limit, the highest match
// percentage a text may have and still be accepted.
class UniquenessCheck {
 public:
  explicit UniquenessCheck(int limit) : limit_(limit) {}
  virtual ~UniquenessCheck() = default;
  int Limit() const { return limit_; }
  // Whether the run's first text is written: it is measured against nothing, so at 0% (no
  // limit below 0 accepts it).
  virtual bool AcceptsFirst() const { return limit_ >= 0; }
  // The run's template cut at the macros it substitutes (one part more than macros), told
  // once before any text, so a check may prepare for texts that share it.
  virtual void SetTemplate(std::span<const std::string_view> /*parts*/) {}
  // The text later texts are measured against; an empty text until the first one is accepted.
  virtual void SetFirst(std::string_view first) = 0;
  // Match percentage of the text against the first text.
  virtual int Compare(std::string_view text) = 0;
  // The same for a text of the template told to SetTemplate, with where each of its
  // macros' variants stands in it, in template order.
  virtual int CompareFilled(std::string_view text, std::span<const FillSpan> /*fills*/) { return Compare(text); }
  // Both matches of a text given as to CompareFilled, and whether the text is accepted.
  virtual TextMatch Measure(std::string_view text, std::span<const FillSpan> fills) {
    const int p = CompareFilled(text, fills);
    return {p, p, p <= limit_};
  }
  // True when comparing has no effect but its result and may run on another thread, ahead
  // of the text the run is reporting; the calls still come one at a time, in text order.
  virtual bool MayRunAhead() const { return false; }

 protected:
  const int limit_;
};

// How the shingle check reads the texts of a run.
enum class CheckPath {
  Fast,     // from the template's one reading where that is exact, on a second thread
  Literal,  // CompareTexts for every text, in step with the run
};

// The shingle comparison with stop words dropped, lemmatizing as asked: CompareTexts of each
// text against the first, whichever path reads them; a text within `limit` is accepted.
std::unique_ptr<UniquenessCheck> MakeShingleCheck(bool lemmatize, int limit, CheckPath path = CheckPath::Fast);

// The shingle comparison against every accepted text: SetFirst starts the run's accepted texts
// with the first one (counted as accepted when the limit is 0 or more, as the run counts it);
// Measure gives a text's match with the first text and its highest with every accepted text,
// each CompareTexts exactly, and accepts the text when that highest is within `limit`, as the
// run does, so that it may run ahead of the run. Compare and CompareFilled give the highest.
// The accepted texts' index keeps to `memoryBudget` bytes (0: its own default of 1 GB); a text
// that would take it past them ends the run with a TextError saying so.
std::unique_ptr<UniquenessCheck> MakeAgainstAllCheck(bool lemmatize, int limit, CheckPath path = CheckPath::Fast,
                                                     size_t memoryBudget = 0);
