// SPDX-License-Identifier: MIT
#include "core/similarity/Shingles.h"

#include <optional>

#include "core/similarity/ShingleSet.h"
#include "core/text/Errors.h"

// Builds a ShingleSet from B and measures A against it; the overload with names does this in two
// separately guarded steps, so a TextError carries the name of the text being read.
int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize) {
  return ShingleSet(b, dropStopWords, lemmatize).MatchPercent(a);
}

int CompareTexts(std::string_view a, std::string_view b, bool dropStopWords, bool lemmatize, const std::string& nameA,
                 const std::string& nameB) {
  // Declared outside the try, so the set outlives it.
  std::optional<ShingleSet> set;
  try {
    set.emplace(b, dropStopWords, lemmatize);
  } catch (const TextError& e) {
    throw e.Named(nameB);
  }
  try {
    return set->MatchPercent(a);
  } catch (const TextError& e) {
    throw e.Named(nameA);
  }
}
