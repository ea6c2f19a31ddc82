#pragma once
// One text reduced once to its shingles, then measured against many texts.

#include <cstddef>
#include <memory>
#include <string_view>

// One comparison's count: M of A's |SA| shingles were found among B's.
struct ShingleMatch {
  size_t matched = 0;
  size_t shingles = 1;  // never 0: a text of up to 10 words has one shingle
  // floor(100 * matched / shingles), 0 to 100.
  int Percent() const { return static_cast<int>(matched * 100 / shingles); }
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

 private:
  struct Data;
  std::unique_ptr<Data> d_;
  bool dropStopWords_;
  bool lemmatize_;
};
