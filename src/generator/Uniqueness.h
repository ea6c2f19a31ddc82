#pragma once
// How a generation run measures a text against the first text of the run.

#include <memory>
#include <string_view>

class UniquenessCheck {
 public:
  virtual ~UniquenessCheck() = default;
  // The text later texts are measured against; an empty text until the first one is accepted.
  virtual void SetFirst(std::string_view first) = 0;
  // Match percentage of the text against the first text.
  virtual int Compare(std::string_view text) = 0;
};

#if SCRIPTORIX_HAVE_SHINGLES
// The shingle comparison with stop words dropped, lemmatizing as asked.
std::unique_ptr<UniquenessCheck> MakeShingleCheck(bool lemmatize);
#endif
