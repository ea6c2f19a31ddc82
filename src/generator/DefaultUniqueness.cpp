/*
 * Supplies a uniqueness check that keeps its own copy of the first text and hands it to
 * CompareTexts with each later text, under a lemmatize choice fixed at construction.
 */
#include <string>

#include "generator/Uniqueness.h"
#include "similarity/Shingles.h"

namespace {

class ShingleCheck : public UniquenessCheck {
 public:
  explicit ShingleCheck(bool lemmatize) : lemmatize_(lemmatize) {}
  void SetFirst(std::string_view first) override { first_.assign(first); }
  int Compare(std::string_view text) override { return CompareTexts(text, first_, true, lemmatize_); }

 private:
  bool lemmatize_;
  std::string first_;
};

}  // namespace

std::unique_ptr<UniquenessCheck> MakeShingleCheck(bool lemmatize) { return std::make_unique<ShingleCheck>(lemmatize); }
