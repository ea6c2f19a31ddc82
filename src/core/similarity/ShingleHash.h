// SPDX-License-Identifier: MIT
#pragma once
// The rolling hash of a text's shingles, shared by the set of one text and the index of many.

#include <cstddef>
#include <cstdint>

#include "core/similarity/TextWords.h"

namespace shingle_hash {

// The hash of words i..i+9 is sum of hash[i+k] * P^(9-k), so it rolls along the text.
inline constexpr uint64_t kP = 0x9E3779B97F4A7C15ull;
constexpr uint64_t PowP(size_t e) {
  uint64_t r = 1;
  for (size_t i = 0; i < e; ++i) r *= kP;
  return r;
}
inline constexpr uint64_t kPTop = PowP(ShingleSize - 1);

// Calls f(position, hash) for every shingle of a list of more than ShingleSize words.
template <class F>
void ForEachShingle(const TextWords& w, F f) {
  const size_t count = w.Count() - ShingleSize;
  const uint64_t* h = w.hash.data();
  uint64_t hash = 0;
  for (size_t k = 0; k < ShingleSize; ++k) hash = hash * kP + h[k];
  for (size_t i = 0;; ++i) {
    f(i, hash);
    if (i + 1 == count) break;
    hash = (hash - h[i] * kPTop) * kP + h[i + ShingleSize];
  }
}

// The same for the shingles at positions [from, to) only.
template <class F>
void ForEachShingleIn(const TextWords& w, size_t from, size_t to, F f) {
  if (from >= to) return;
  const uint64_t* h = w.hash.data();
  uint64_t hash = 0;
  for (size_t k = 0; k < ShingleSize; ++k) hash = hash * kP + h[from + k];
  for (size_t i = from;; ++i) {
    f(i, hash);
    if (i + 1 == to) break;
    hash = (hash - h[i] * kPTop) * kP + h[i + ShingleSize];
  }
}

}  // namespace shingle_hash
