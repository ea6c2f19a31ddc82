// SPDX-License-Identifier: MIT
#include "core/generator/PossibleTexts.h"

#include <cmath>
#include <numeric>

#include "core/generator/TaggedMacros.h"

namespace {

// The product, exact while it stays within the limit, then as a logarithm.
class Product {
 public:
  explicit Product(uint64_t start) : value_(start) {}
  // Once the count has left the exact range it stays a logarithm for good, so later factors are
  // added as log10 and value_ is no longer read.
  void Multiply(uint64_t factor) {
    if (factor == 1) return;
    if (!exact_) {
      log10_ += std::log10(static_cast<double>(factor));
      return;
    }
    // The 128-bit product of two 64-bit numbers cannot wrap, so the comparison with the limit sees
    // the true value.
    const unsigned __int128 next = static_cast<unsigned __int128>(value_) * factor;
    if (next <= PossibleTexts::kExactLimit) {
      value_ = static_cast<uint64_t>(next);
      return;
    }
    // 10^9 times 10^7 passes 10^15, so log10_ becomes 9 + 7 = 16 and Text gives "~10^16".
    exact_ = false;
    log10_ = std::log10(static_cast<double>(value_)) + std::log10(static_cast<double>(factor));
  }
  PossibleTexts Result() const { return PossibleTexts{.exact = exact_, .value = exact_ ? value_ : 0, .log10 = log10_}; }

 private:
  bool exact_ = true;
  uint64_t value_;
  double log10_ = 0;
};

}  // namespace

std::string PossibleTexts::Text() const {
  if (exact) return std::to_string(value);
  return "~10^" + std::to_string(static_cast<long long>(std::llround(log10)));
}

ListShape ShapeOf(const VariantLists& lists) {
  ListShape shape;
  shape.lengths.reserve(lists.lists.size());
  for (const std::vector<std::string>& list : lists.lists) shape.lengths.push_back(list.size());
  shape.orders = lists.orders;
  shape.textCount = lists.textCount;
  return shape;
}

ListShape ShapeOf(const TagStore& tags, std::string_view programDir) {
  VariantListSizes sizes = CountVariantLists(tags, programDir);
  return ListShape{
      .lengths = std::move(sizes.lengths), .orders = std::move(sizes.orders), .textCount = sizes.textCount};
}

PossibleTexts CountPossibleTexts(std::string_view templ, char delimiter, const TagStore& tags, const ListShape& shape) {
  if (shape.textCount <= 0) return PossibleTexts{};
  const uint64_t textCount = static_cast<uint64_t>(shape.textCount);
  // The lcm of the sequential lengths, held only up to the text count: beyond it the run's
  // texts are all different in their sequential macros anyway.
  uint64_t sequential = 1;
  std::vector<uint64_t> random;
  ForEachTaggedMacro(templ, delimiter, TagLookup(tags), [&](const MacroHit&, int tag) {
    const size_t i = static_cast<size_t>(tag);
    if (i >= shape.lengths.size()) return;
    const uint64_t length = shape.lengths[i];
    if (length <= 1) return;
    if (shape.orders[i] != 0) {
      random.push_back(length);
    } else if (sequential <= textCount) {
      const unsigned __int128 lcm = static_cast<unsigned __int128>(sequential / std::gcd(sequential, length)) * length;
      sequential = lcm > textCount ? textCount + 1 : static_cast<uint64_t>(lcm);
    }
  });
  Product product(std::min(sequential, textCount));
  for (uint64_t length : random) product.Multiply(length);
  return product.Result();
}
