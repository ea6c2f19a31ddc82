// SPDX-License-Identifier: MIT
#include "baseline/PairwiseAgainstAll.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"

namespace {

// Keeps a ShingleSet for each accepted text and scores a new text by its highest match among them.
// SetFirst must come before any measuring, because it fills slot 0, which Measure reads for the
// match with the first text. Measuring also changes the state: a text within the limit joins the
// list, and Compare does the same through Measure.
class PairwiseAgainstAll : public UniquenessCheck {
 public:
  PairwiseAgainstAll(bool lemmatize, int limit) : UniquenessCheck(limit), lemmatize_(lemmatize) {}
  void SetFirst(std::string_view first) override {
    accepted_.clear();
    accepted_.emplace_back(first, true, lemmatize_);
  }
  int Compare(std::string_view text) override { return Measure(text, {}).highest; }
  TextMatch Measure(std::string_view text, std::span<const FillSpan>) override {
    const std::string displayed = HtmlToText(text);
    TextMatch m{accepted_[0].MatchDisplayed(displayed).Percent(), 0};
    // The first text is one of the accepted ones only when the run accepts it.
    for (size_t k = limit_ >= 0 ? 0 : 1; k < accepted_.size(); ++k)
      m.highest = std::max(m.highest, accepted_[k].MatchDisplayed(displayed).Percent());
    // With a limit of -1 the loop visits nothing, highest stays 0 and no text is accepted.
    m.accepted = m.highest <= limit_;
    if (m.accepted) accepted_.emplace_back(text, true, lemmatize_);
    return m;
  }

 private:
  bool lemmatize_;
  std::vector<ShingleSet> accepted_;
};

}  // namespace

std::unique_ptr<UniquenessCheck> MakePairwiseAgainstAllCheck(bool lemmatize, int limit) {
  return std::make_unique<PairwiseAgainstAll>(lemmatize, limit);
}
