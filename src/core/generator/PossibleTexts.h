// SPDX-License-Identifier: MIT
#pragma once
// How many different texts a template and its tags can make: the number shown under the tag
// table and printed by `multiply --count`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/generator/Variants.h"
#include "core/macros/TagStore.h"

// A count exact up to kExactLimit; beyond it only its order of magnitude is kept, so no
// template, however many macros it holds, can overflow it.
struct PossibleTexts {
  static constexpr uint64_t kExactLimit = 1'000'000'000'000'000;  // 10^15

  bool exact = true;
  uint64_t value = 0;  // the count, when exact
  double log10 = 0;    // log10 of the count, when not exact
  // The count in decimal, or "~10^N" (N the nearest whole power) beyond kExactLimit.
  std::string Text() const;
};

// What the count needs of a run's variant lists: each tag's list length and order, and the
// run's textCount.
struct ListShape {
  std::vector<size_t> lengths;
  std::vector<int> orders;
  int textCount = 0;
};
ListShape ShapeOf(const VariantLists& lists);
// The shape of the lists a run would build from the tags, with variants files counted as they
// are read, never held (CountVariantLists): what the count needs, in little memory whatever
// the files' length. Throws as BuildVariantLists does.
ListShape ShapeOf(const TagStore& tags, std::string_view programDir);

// The count of the texts a run of the template can write, over all its random draws.
//
// A run writes texts n = 0 .. T-1, T the longest list of the store. Text n puts into each
// macro with a tag:
//  - a sequential tag of list length L: variant n mod L. Together the sequential macros
//    depend only on n mod lcm(L1, L2, ...), so over n < T they take S = min(T, lcm) different
//    combinations; a sequential tag used twice is one factor, since both places take the same
//    variant.
//  - a random tag of list length L: any of its L variants, drawn anew for every macro, so each
//    random macro multiplies by L.
// The count is S * (product of the random macros' L), and 0 when T is 0 (the run writes
// nothing). A list with no variant (an empty variants file) puts the empty string: a factor of
// 1. Macros without a tag add nothing. It counts choices, as spintax tools count variations:
// two choices that happen to give the same words still count twice. HTML page fields are
// outside the template and not counted.
PossibleTexts CountPossibleTexts(std::string_view templ, char delimiter, const TagStore& tags, const ListShape& shape);
