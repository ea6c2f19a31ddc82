// SPDX-License-Identifier: MIT
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/generator/Uniqueness.h"
#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleIndex.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"

namespace {

// CompareTexts, literally, for every text.
class LiteralShingleCheck : public UniquenessCheck {
 public:
  LiteralShingleCheck(bool lemmatize, int limit) : UniquenessCheck(limit), lemmatize_(lemmatize) {}
  void SetFirst(std::string_view first) override {
    // Read once here as well, so that a first text the HTML step refuses ends the run where
    // the other path ends it, and is the one named.
    HtmlToText(first);
    first_.assign(first);
  }
  int Compare(std::string_view text) override { return CompareTexts(text, first_, true, lemmatize_); }

 private:
  bool lemmatize_;
  std::string first_;
};

// A run's texts read from the template's one reading, where their variants allow.
class TemplateReading {
 public:
  void Set(std::span<const std::string_view> parts, bool lemmatize) {
    // Reading the template is a shortcut: where it fails, every text goes through the HTML
    // step, as it would without it.
    seen_.Clear();
    try {
      template_.emplace(parts);
      if (template_->Usable()) words.emplace(*template_, true, lemmatize);
      else template_.reset();
    } catch (const std::exception&) {
      words.reset();
      template_.reset();
    }
  }
  // Fills `displayed` and `cuts` for the text; false when it needs the HTML step.
  bool Read(std::string_view text, std::span<const FillSpan> spans) {
    if (!template_ || spans.size() != template_->Holes()) return false;
    fills_.clear();
    for (const FillSpan& s : spans) fills_.push_back(text.substr(s.begin, s.end - s.begin));
    return template_->Displayed(fills_, displayed, cuts, seen_);
  }

  // The numbers of the fills of the text last read, as they show (HtmlTemplate::Seen::Shown).
  std::span<const int32_t> Shown() const { return seen_.Shown(); }

  std::optional<TemplateWords> words;  // the words of the template's fixed runs
  std::string displayed;
  std::vector<HtmlTemplate::Cut> cuts;

 private:
  std::optional<HtmlTemplate> template_;
  HtmlTemplate::Seen seen_;
  std::vector<std::string_view> fills_;
};

// The first text read once; a text of the template read from the template's own reading
// when its variants allow, through the HTML step otherwise.
class ShingleCheck : public UniquenessCheck {
 public:
  ShingleCheck(bool lemmatize, int limit) : UniquenessCheck(limit), lemmatize_(lemmatize) {}

  void SetTemplate(std::span<const std::string_view> parts) override { reading_.Set(parts, lemmatize_); }
  void SetFirst(std::string_view first) override { first_.emplace(first, true, lemmatize_); }
  int Compare(std::string_view text) override { return first_->MatchPercent(text); }
  int CompareFilled(std::string_view text, std::span<const FillSpan> spans) override {
    if (reading_.Read(text, spans))
      return first_->MatchDisplayed(reading_.displayed, reading_.cuts, *reading_.words, scratch_, reading_.Shown())
          .Percent();
    return Compare(text);
  }
  bool MayRunAhead() const override { return true; }

 private:
  bool lemmatize_;
  TemplateReading reading_;
  std::optional<ShingleSet> first_;
  ShingleScratch scratch_;
};

// Every accepted text in one index; the first text is its text 0.
class AgainstAllCheck : public UniquenessCheck {
 public:
  AgainstAllCheck(bool lemmatize, int limit, CheckPath path, size_t memoryBudget)
      : UniquenessCheck(limit),
        lemmatize_(lemmatize),
        path_(path),
        index_(memoryBudget ? memoryBudget : ShingleIndex::kDefaultBudget) {}

  void SetTemplate(std::span<const std::string_view> parts) override {
    // The variants' numbers start again with the template's reading.
    index_.ForgetKnown();
    if (path_ == CheckPath::Fast) reading_.Set(parts, lemmatize_);
  }
  void SetFirst(std::string_view first) override {
    index_.Clear();
    ReadTextWords(first, true, lemmatize_, words_, scratch_);
    index_.Measure(words_);
    index_.AddMeasured();
  }
  int Compare(std::string_view text) override { return Measure(text, {}).highest; }
  int CompareFilled(std::string_view text, std::span<const FillSpan> spans) override {
    return Measure(text, spans).highest;
  }
  TextMatch Measure(std::string_view text, std::span<const FillSpan> spans) override {
    known_.clear();
    if (reading_.Read(text, spans)) {
      reading_.words->Read(reading_.displayed, reading_.cuts, words_, &places_, &stretches_);
      KnownParts(words_.Count());
    } else {
      ReadTextWords(text, true, lemmatize_, words_, scratch_);
    }
    index_.Measure(std::move(words_), known_);
    // The first text counts among the accepted ones only when the run accepts it, and then
    // no other is accepted.
    TextMatch m{index_.With(0).Percent(), limit_ >= 0 ? index_.Highest().Percent() : 0};
    m.accepted = m.highest <= limit_;
    if (m.accepted) index_.AddMeasured();
    return m;
  }
  bool MayRunAhead() const override { return path_ == CheckPath::Fast; }

 private:
  // The parts of a text read from the template whose shingles the template and the variants
  // decide, for the index to keep: each fixed run's own shingles (of runs of 10 words or more),
  // and the shingles that take in the stretches between two fixed runs of 9 words or more
  // (which no shingle reaches across), known by the stretches' first cut and the numbers of
  // the fills shown there, where every one of them is kept.
  void KnownParts(size_t words) {
    constexpr size_t kReach = ShingleSize - 1;
    const std::span<const HtmlTemplate::Cut> cuts = reading_.cuts;
    const TemplateWords& fixed = *reading_.words;
    if (places_.size() != cuts.size()) return;
    // Part 2i: the group from stretch i on; part 2r + 1: fixed run r.
    fixed.ForEachGroup(cuts, [&](size_t first, size_t last) {
      const size_t groupStart = first == 0 ? 0 : places_[first - 1].first + fixed.RunWords(cuts[first - 1].run);
      const size_t groupEnd = last == cuts.size() ? words : places_[last].first;
      if (const auto fills = TemplateWords::ShownIn(cuts, reading_.Shown(), first, last))
        known_.push_back(ShingleIndex::Known{groupStart > kReach ? groupStart - kReach : 0, groupEnd,
                                             static_cast<uint32_t>(2 * first), *fills});
      if (last == cuts.size()) return;
      const size_t run = fixed.RunWords(cuts[last].run), runStart = places_[last].first;
      if (run > kReach)
        known_.push_back(
            ShingleIndex::Known{runStart, runStart + run - kReach, static_cast<uint32_t>(2 * cuts[last].run + 1), {}});
    });
  }

  bool lemmatize_;
  CheckPath path_;
  TemplateReading reading_;
  ShingleIndex index_;
  StretchWords stretches_;
  TextWords words_;
  std::string scratch_;
  std::vector<std::pair<uint32_t, uint32_t>> places_;
  std::vector<ShingleIndex::Known> known_;
};

}  // namespace

std::unique_ptr<UniquenessCheck> MakeShingleCheck(bool lemmatize, int limit, CheckPath path) {
  if (path == CheckPath::Literal) return std::make_unique<LiteralShingleCheck>(lemmatize, limit);
  return std::make_unique<ShingleCheck>(lemmatize, limit);
}

std::unique_ptr<UniquenessCheck> MakeAgainstAllCheck(bool lemmatize, int limit, CheckPath path, size_t memoryBudget) {
  return std::make_unique<AgainstAllCheck>(lemmatize, limit, path, memoryBudget);
}
