// SPDX-License-Identifier: MIT
#include "core/similarity/ShingleIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SCRIPTORIX_WIDE_COUNTING 1
#endif

#include "core/similarity/ShingleHash.h"
#include "core/text/Errors.h"

// What a pass over the slacks leaves: the highest lane, and about how many are over the floor.
struct ShingleSlackPass {
  uint8_t high;
  size_t live;
};

// The most classes a vector step takes in one pass.
constexpr size_t kMostPerPass = 8;
// From how many classes a 16-bit pass whose weights fit a byte adds in bytes: widening the sum
// costs about as many vector operations as five classes' adds save.
constexpr size_t kInBytesFrom = 6;

// A class's bits as a vector step reads them: `words` words, and the weight its texts gain.
struct ShingleClassBits {
  const uint64_t* bits;
  size_t words;
  uint16_t weight;
};

// The vector steps of one kind, and what a class counted with them costs against its list's
// length: a class's bits cost about a `textsPerStep`th of the texts.
struct ShingleVectorSteps {
  // Counts k classes, up to `classesPerPass` of them in one pass over the counts.
  uint16_t (*addWhereSet)(uint16_t*, const ShingleClassBits*, size_t);
  size_t classesPerPass;
  size_t (*above)(const uint16_t*, size_t, uint16_t, uint32_t*);
  uint32_t (*find)(const uint16_t*, size_t, uint16_t);
  size_t textsPerStep;
  // The steps on slacks of 8 bits (nullptr where they would gain nothing).
  void (*slack)(const uint16_t*, size_t, int32_t, uint8_t*);
  // Steps k classes, up to `classesPerPass`, in one pass.
  ShingleSlackPass (*step)(uint8_t*, size_t, bool, uint8_t, const ShingleClassBits*, size_t, uint8_t);
  uint32_t (*findSlack)(const uint8_t*, size_t, uint8_t);
  size_t (*overFloor)(const uint8_t*, size_t, uint8_t, uint32_t*, int32_t*);
};

namespace {

// A text of up to ShingleSize words has one shingle of another form, which equals only the
// same form: its hash is taken over its words after a byte no long shingle holds.
constexpr char kShortMark = '\r';

// FNV-1a over the bytes, then a shift and multiply finish that carries the last bytes into the
// upper half too, which is the half Tag keeps.
uint64_t KeyHash(std::string_view key) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Different hashes can share a tag, so a match is no more than a hint until SameKey has compared
// the numbers.
uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
// The slots are found from the tag alone, so that growing the table needs no full hash.
size_t SlotIndex(uint32_t tag, size_t mask) { return static_cast<size_t>((tag * shingle_hash::kP) >> 24) & mask; }
// The mask works as a modulo because table sizes are powers of two: 1024 at first, then doubled.
size_t WordIndex(uint64_t hash, size_t mask) { return static_cast<size_t>((hash * shingle_hash::kP) >> 24) & mask; }

template <class T>
size_t CapacityBytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

// The bytes a vector may hold at once while `extra` elements are added to it: a reallocation
// holds the old buffer and the new one.
template <class T>
size_t GrownBytes(const std::vector<T>& v, size_t extra) {
  const size_t need = v.size() + extra;
  if (need <= v.capacity()) return v.capacity() * sizeof(T);
  // With 100 elements in a capacity of 100 and 10 more to come, this counts 100 + max(110, 200) =
  // 300 elements.
  return (v.capacity() + std::max(need, v.capacity() * 2)) * sizeof(T);
}

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20); }

#ifdef SCRIPTORIX_WIDE_COUNTING
// Blocks [from, to) of 64 counts, each of the K classes adding its weight to its texts': a
// pass's loads, stores and maximum of the counts serve all K classes. The classes' pointers
// and weights are locals held in registers, which no store to the counts can be taken to change.
// kBytes, where the K weights add up to 255 at most: they are added in bytes, one masked add for
// 64 texts instead of two, and the sum is widened into the counts once a block.
template <size_t K, bool kBytes>
__attribute__((target("avx512bw"))) void AddBlocks512(uint16_t* count, size_t from, size_t to,
                                                      const ShingleClassBits* c, __m512i* high) {
  static_assert(K >= 1 && K <= kMostPerPass);
  const uint64_t* h[K];
  __m512i by[K];
#pragma GCC unroll 8
  for (size_t j = 0; j < K; ++j) {
    h[j] = c[j].bits;
    by[j] =
        kBytes ? _mm512_set1_epi8(static_cast<char>(c[j].weight)) : _mm512_set1_epi16(static_cast<short>(c[j].weight));
  }
  __m512i top = *high;
  for (size_t i = from; i < to; ++i) {
    uint16_t* at = count + 64 * i;
    __m512i lo = _mm512_loadu_si512(at);
    __m512i hi = _mm512_loadu_si512(at + 32);
    if constexpr (kBytes) {
      __m512i sum = _mm512_setzero_si512();
#pragma GCC unroll 8
      for (size_t j = 0; j < K; ++j)
        sum = _mm512_mask_add_epi8(sum, _load_mask64(reinterpret_cast<__mmask64*>(const_cast<uint64_t*>(h[j] + i))),
                                   sum, by[j]);
      // Zero-masked extracts: GCC 12 takes the plain ones' undefined source for an uninitialised read.
      lo = _mm512_add_epi16(lo, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xff, sum, 0)));
      hi = _mm512_add_epi16(hi, _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xff, sum, 1)));
    } else {
#pragma GCC unroll 8
      for (size_t j = 0; j < K; ++j) {
        __mmask32* const m = reinterpret_cast<__mmask32*>(const_cast<uint64_t*>(h[j] + i));
        lo = _mm512_mask_add_epi16(lo, _load_mask32(m), lo, by[j]);
        hi = _mm512_mask_add_epi16(hi, _load_mask32(m + 1), hi, by[j]);
      }
    }
    _mm512_storeu_si512(at, lo);
    _mm512_storeu_si512(at + 32, hi);
    top = _mm512_max_epu16(top, _mm512_max_epu16(lo, hi));
  }
  *high = top;
}

// A table of F<K>::value for K = 1 to kMostPerPass, at index K - 1.
template <template <size_t> class F, size_t... J>
constexpr auto ByClasses(std::index_sequence<J...>) {
  return std::array{F<J + 1>::value...};
}

// K classes added in 16 bits, and in bytes where that pays (from kInBytesFrom classes on).
template <size_t K>
struct AddBlocksOf {
  static constexpr std::array value = {AddBlocks512<K, false>, AddBlocks512<K, (K >= kInBytesFrom)>};
};

// count[t] += the weight of every class of the k (1 to kMostPerPass) with bit t set (count holds 64 per
// word); returns the highest count of the texts of those words. A class's texts end with its
// words: past the shortest, the others go on without it.
__attribute__((target("avx512bw"))) uint16_t AddWhereSet512(uint16_t* count, const ShingleClassBits* classes,
                                                            size_t k) {
  static constexpr auto kBlocks = ByClasses<AddBlocksOf>(std::make_index_sequence<kMostPerPass>());
  ShingleClassBits c[kMostPerPass];
  for (size_t j = 0; j < k; ++j) {
    size_t at = j;
    for (; at > 0 && c[at - 1].words > classes[j].words; --at) c[at] = c[at - 1];
    c[at] = classes[j];
  }
  __m512i high = _mm512_setzero_si512();
  size_t weight = 0;
  for (size_t j = 0; j < k; ++j) weight += c[j].weight;
  for (size_t j = 0, from = 0; j < k; weight -= c[j].weight, from = std::max(from, c[j++].words))
    if (c[j].words > from) kBlocks[k - j - 1][weight <= 255](count, from, c[j].words, c + j, &high);
  alignas(64) uint16_t lanes[32];
  _mm512_store_si512(lanes, high);
  uint16_t top = 0;
  for (uint16_t v : lanes) top = std::max(top, v);
  return top;
}

// Writes every t < n with count[t] > need to kept; returns how many.
__attribute__((target("avx512bw"))) size_t Above512(const uint16_t* count, size_t n, uint16_t need, uint32_t* kept) {
  const __m512i limit = _mm512_set1_epi16(static_cast<short>(need));
  size_t m = 0, t = 0;
  for (; t + 32 <= n; t += 32) {
    uint32_t k = _mm512_cmpgt_epu16_mask(_mm512_loadu_si512(count + t), limit);
    for (; k; k &= k - 1) kept[m++] = static_cast<uint32_t>(t + static_cast<size_t>(std::countr_zero(k)));
  }
  for (; t < n; ++t)
    if (count[t] > need) kept[m++] = static_cast<uint32_t>(t);
  return m;
}

// The first t < n with count[t] == value.
__attribute__((target("avx512bw"))) uint32_t Find512(const uint16_t* count, size_t n, uint16_t value) {
  const __m512i want = _mm512_set1_epi16(static_cast<short>(value));
  size_t t = 0;
  for (; t + 32 <= n; t += 32)
    if (const uint32_t hit = _mm512_cmpeq_epu16_mask(_mm512_loadu_si512(count + t), want))
      return static_cast<uint32_t>(t + static_cast<size_t>(std::countr_zero(hit)));
  return static_cast<uint32_t>(std::find(count + t, count + n, value) - count);
}

// A text's slack is how far its count over the classes counted, with the weight of every class
// left, is above the best: it can pass the best only while it has some. s[t] is count[t] less
// `floor`, or 0 where that is not above 0, for n texts (n whole blocks of 32) whose slacks fit
// 8 bits.
__attribute__((target("avx512bw"))) void Slack512(const uint16_t* count, size_t n, int32_t floor, uint8_t* s) {
  const __m512i by = _mm512_set1_epi16(static_cast<short>(floor >= 0 ? floor : -floor));
  for (size_t t = 0; t < n; t += 32) {
    const __m512i c = _mm512_loadu_si512(count + t);
    const __m512i v = floor >= 0 ? _mm512_subs_epu16(c, by) : _mm512_adds_epu16(c, by);
    // The masked form: GCC 12 takes the plain one's undefined source for an uninitialised read.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + t),
                        _mm512_mask_cvtusepi16_epi8(_mm256_setzero_si256(), ~__mmask32{0}, v));
  }
}

// Block i of 64 lanes of slacks: each first loses `all`; then either the lanes of the texts in
// each of the K classes gain its weight (kUp), or the others lose it. Keeps the highest lane and,
// from every eighth block, how many lanes are over the floor.
template <bool kUp, size_t K, bool kAll>
__attribute__((target("avx512bw,popcnt"), always_inline)) inline void SlackBlock(uint8_t* s, size_t i, __m512i byAll,
                                                                                 const __m512i (&by)[kMostPerPass],
                                                                                 const __mmask64 (&in)[kMostPerPass],
                                                                                 __m512i over, __m512i& high,
                                                                                 size_t& live) {
  uint8_t* const at = s + 64 * i;
  __m512i v = _mm512_loadu_si512(at);
  if constexpr (kAll) v = _mm512_subs_epu8(v, byAll);
#pragma GCC unroll 8
  for (size_t j = 0; j < K; ++j)
    v = kUp ? _mm512_mask_adds_epu8(v, in[j], v, by[j]) : _mm512_mask_subs_epu8(v, _knot_mask64(in[j]), v, by[j]);
  _mm512_storeu_si512(at, v);
  high = _mm512_max_epu8(high, v);
  if (i % 8 == 0) live += static_cast<size_t>(std::popcount(_cvtmask64_u64(_mm512_cmpgt_epu8_mask(v, over))));
}

// K classes (1 to kMostPerPass) stepped over `blocks` blocks of 64 lanes; texts past a class's bits are
// not in it. Returns the highest lane and, from every eighth block, about how many lanes are
// over `floor`.
template <bool kUp, size_t K, bool kAll>
__attribute__((target("avx512bw,popcnt"))) ShingleSlackPass Step512(uint8_t* s, size_t blocks, uint8_t all,
                                                                    const ShingleClassBits* c, uint8_t floor) {
  static_assert(K >= 1 && K <= kMostPerPass);
  const __m512i byAll = _mm512_set1_epi8(static_cast<char>(all)), over = _mm512_set1_epi8(static_cast<char>(floor));
  __m512i by[kMostPerPass];
  const uint64_t* bits[kMostPerPass];
  size_t words[kMostPerPass];
  size_t both = blocks;
#pragma GCC unroll 8
  for (size_t j = 0; j < kMostPerPass; ++j) {
    const ShingleClassBits& x = c[j < K ? j : 0];
    by[j] = _mm512_set1_epi8(static_cast<char>(std::min<uint16_t>(x.weight, 255)));
    bits[j] = x.bits;
    words[j] = x.words;
    if (j < K) both = std::min(both, x.words);
  }
  __m512i high = _mm512_setzero_si512();
  size_t live = 0;
  // The masks are read straight from the bits while every class has them; past that, chosen.
  const __mmask64* m[K];
  for (size_t j = 0; j < K; ++j) m[j] = reinterpret_cast<const __mmask64*>(bits[j]);
  for (size_t i = 0; i < both; ++i) {
    __mmask64 in[kMostPerPass] = {};
#pragma GCC unroll 8
    for (size_t j = 0; j < K; ++j) in[j] = _load_mask64(const_cast<__mmask64*>(m[j] + i));
    SlackBlock<kUp, K, kAll>(s, i, byAll, by, in, over, high, live);
  }
  for (size_t i = both; i < blocks; ++i) {
    __mmask64 in[kMostPerPass];
#pragma GCC unroll 8
    for (size_t j = 0; j < kMostPerPass; ++j) in[j] = _cvtu64_mask64(j < K && i < words[j] ? bits[j][i] : 0);
    SlackBlock<kUp, K, kAll>(s, i, byAll, by, in, over, high, live);
  }
  alignas(64) uint8_t lanes[64];
  _mm512_store_si512(lanes, high);
  uint8_t top = 0;
  for (uint8_t x : lanes) top = std::max(top, x);
  return {top, live * 8};
}

template <size_t K>
struct StepUpOf {
  static constexpr std::array value = {Step512<true, K, false>, Step512<true, K, true>};
};

template <size_t K>
struct StepDownOf {
  static constexpr std::array value = {Step512<false, K, false>, Step512<false, K, true>};
};

__attribute__((target("avx512bw"))) ShingleSlackPass SlackStep512(uint8_t* s, size_t blocks, bool up, uint8_t all,
                                                                  const ShingleClassBits* c, size_t k, uint8_t floor) {
  static constexpr auto kUp = ByClasses<StepUpOf>(std::make_index_sequence<kMostPerPass>());
  static constexpr auto kDown = ByClasses<StepDownOf>(std::make_index_sequence<kMostPerPass>());
  return (up ? kUp[k - 1] : kDown[k - 1])[all != 0](s, blocks, all, c, floor);
}

// The first t < n with s[t] == value.
__attribute__((target("avx512bw"))) uint32_t FindSlack512(const uint8_t* s, size_t n, uint8_t value) {
  const __m512i want = _mm512_set1_epi8(static_cast<char>(value));
  size_t t = 0;
  for (; t + 64 <= n; t += 64)
    if (const uint64_t hit = _cvtmask64_u64(_mm512_cmpeq_epu8_mask(_mm512_loadu_si512(s + t), want)))
      return static_cast<uint32_t>(t + static_cast<size_t>(std::countr_zero(hit)));
  return static_cast<uint32_t>(std::find(s + t, s + n, value) - s);
}

// Writes every t < n (n whole blocks of 64) with s[t] over `floor` to kept, and s[t] less the
// floor to slack; returns how many.
__attribute__((target("avx512bw"))) size_t OverFloor512(const uint8_t* s, size_t n, uint8_t floor, uint32_t* kept,
                                                        int32_t* slack) {
  const __m512i over = _mm512_set1_epi8(static_cast<char>(floor));
  size_t m = 0;
  for (size_t t = 0; t < n; t += 64) {
    uint64_t k = _cvtmask64_u64(_mm512_cmpgt_epu8_mask(_mm512_loadu_si512(s + t), over));
    for (; k; k &= k - 1) {
      const size_t at = t + static_cast<size_t>(std::countr_zero(k));
      kept[m] = static_cast<uint32_t>(at);
      slack[m++] = s[at] - floor;
    }
  }
  return m;
}

// The same with AVX2, a class a pass: a lane's mask made from its bit of a 16-bit broadcast.
__attribute__((target("avx2"))) uint16_t AddClass256(uint16_t* count, const uint64_t* bits, size_t words, uint16_t w) {
  const __m256i add = _mm256_set1_epi16(static_cast<short>(w));
  __m256i high = _mm256_setzero_si256();
  const __m256i select = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                           static_cast<short>(0x8000));
  for (size_t i = 0; i < words; ++i) {
    const uint64_t b = bits[i];
    if (b == 0) continue;
    for (size_t q = 0; q < 4; ++q) {
      uint16_t* c = count + 64 * i + 16 * q;
      const __m256i lanes = _mm256_set1_epi16(static_cast<short>(b >> (16 * q)));
      const __m256i in = _mm256_cmpeq_epi16(_mm256_and_si256(lanes, select), select);
      const __m256i v =
          _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)), _mm256_and_si256(in, add));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c), v);
      high = _mm256_max_epu16(high, _mm256_and_si256(in, v));
    }
  }
  alignas(32) uint16_t lanes[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), high);
  uint16_t top = 0;
  for (uint16_t v : lanes) top = std::max(top, v);
  return top;
}

__attribute__((target("avx2"))) uint16_t AddWhereSet256(uint16_t* count, const ShingleClassBits* c, size_t k) {
  uint16_t top = 0;
  for (size_t j = 0; j < k; ++j) top = std::max(top, AddClass256(count, c[j].bits, c[j].words, c[j].weight));
  return top;
}

__attribute__((target("avx2"))) size_t Above256(const uint16_t* count, size_t n, uint16_t need, uint32_t* kept) {
  size_t m = 0, t = 0;
  if (need < UINT16_MAX) {
    // x > need when max(x, need + 1) is x: AVX2 compares 16-bit lanes only as signed.
    const __m256i floor = _mm256_set1_epi16(static_cast<short>(need + 1));
    for (; t + 16 <= n; t += 16) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(count + t));
      // Two bits a lane; the even ones kept.
      uint32_t k =
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_max_epu16(v, floor), v))) & 0x55555555u;
      for (; k; k &= k - 1) kept[m++] = static_cast<uint32_t>(t + static_cast<size_t>(std::countr_zero(k)) / 2);
    }
  }
  for (; t < n; ++t)
    if (count[t] > need) kept[m++] = static_cast<uint32_t>(t);
  return m;
}

__attribute__((target("avx2"))) uint32_t Find256(const uint16_t* count, size_t n, uint16_t value) {
  const __m256i want = _mm256_set1_epi16(static_cast<short>(value));
  size_t t = 0;
  for (; t + 16 <= n; t += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(count + t));
    if (const uint32_t hit = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(v, want))))
      return static_cast<uint32_t>(t + static_cast<size_t>(std::countr_zero(hit)) / 2);
  }
  return static_cast<uint32_t>(std::find(count + t, count + n, value) - count);
}

constexpr ShingleVectorSteps kSteps512{AddWhereSet512, kMostPerPass, Above512,     Find512,     32,
                                       Slack512,       SlackStep512, FindSlack512, OverFloor512};
// AVX2 has no masks to step the slacks with: it counts as before.
constexpr ShingleVectorSteps kSteps256{AddWhereSet256, 1, Above256, Find256, 12, nullptr, nullptr, nullptr, nullptr};
#endif

bool Supported(ShingleIndex::Counting c) {
#ifdef SCRIPTORIX_WIDE_COUNTING
  __builtin_cpu_init();
  if (c == ShingleIndex::Counting::Avx512) return __builtin_cpu_supports("avx512bw");
  if (c == ShingleIndex::Counting::Avx2) return __builtin_cpu_supports("avx2");
#endif
  return c == ShingleIndex::Counting::ByText;
}

ShingleIndex::Counting& CountingSwitch() {
  static ShingleIndex::Counting c = Supported(ShingleIndex::Counting::Avx512) ? ShingleIndex::Counting::Avx512
                                    : Supported(ShingleIndex::Counting::Avx2) ? ShingleIndex::Counting::Avx2
                                                                              : ShingleIndex::Counting::ByText;
  return c;
}

const ShingleVectorSteps* StepsUsed() {
#ifdef SCRIPTORIX_WIDE_COUNTING
  switch (CountingSwitch()) {
    case ShingleIndex::Counting::Avx512: return &kSteps512;
    case ShingleIndex::Counting::Avx2: return &kSteps256;
    case ShingleIndex::Counting::ByText: break;
  }
#endif
  return nullptr;
}

}  // namespace

ShingleIndex::Counting ShingleIndex::CountingUsed() { return CountingSwitch(); }
void ShingleIndex::UseCounting(Counting c) { CountingSwitch() = Supported(c) ? c : Counting::ByText; }

ShingleIndex::ShingleIndex(size_t memoryBudget) : budget_(memoryBudget) { Clear(); }
ShingleIndex::~ShingleIndex() = default;

void ShingleIndex::Clear() {
  slots_.assign(1024, Slot{0, kNone});
  used_ = 0;
  numbers_.clear();
  keyStart_.clear();
  classOf_.clear();
  classes_.clear();
  listBytes_ = 0;
  texts_ = 0;
  wordSlots_.assign(1024, WordSlot{0, kNone});
  wordChars_.clear();
  wordStart_.assign(1, 0);
  count_.clear();
  count16_.clear();
  known_.clear();
  knownData_.clear();
  order_.clear();
  heavy_.clear();
  kept_.clear();
  slackOrder_.clear();
  slack8_.clear();
  slack32_.clear();
  constant_ = 0;
  shingles_ = 1;
  perClass_.clear();
  target_.clear();
  mark_.clear();
}

size_t ShingleIndex::KnownBytes() const {
  size_t bytes = CapacityBytes(known_) + CapacityBytes(knownData_);
  for (const KnownPart& p : known_) bytes += CapacityBytes(p.slots);
  return bytes;
}

size_t ShingleIndex::Bytes() const {
  return CapacityBytes(slots_) + CapacityBytes(numbers_) + CapacityBytes(keyStart_) + CapacityBytes(classOf_) +
         CapacityBytes(classes_) + listBytes_ + CapacityBytes(wordSlots_) + wordChars_.capacity() +
         CapacityBytes(wordStart_) + CapacityBytes(count_) + CapacityBytes(count16_) + CapacityBytes(order_) +
         CapacityBytes(heavy_) + CapacityBytes(kept_) + CapacityBytes(slackOrder_) + CapacityBytes(slack8_) +
         CapacityBytes(slack32_) + CapacityBytes(perClass_) + CapacityBytes(target_) + CapacityBytes(mark_) +
         KnownBytes();
}

// Linear probing: an empty slot ends the search, which relies on the table being at most half full
// and on words not being removed singly.
uint32_t ShingleIndex::FindWord(uint64_t hash, std::string_view word) const {
  const size_t mask = wordSlots_.size() - 1;
  for (size_t i = WordIndex(hash, mask);; i = (i + 1) & mask) {
    const WordSlot& s = wordSlots_[i];
    if (s.id == kNone) return kNone;
    if (s.hash == hash &&
        std::string_view(wordChars_).substr(wordStart_[s.id], wordStart_[s.id + 1] - wordStart_[s.id]) == word)
      return s.id;
  }
}

// Returns the number the word already has, if any. That matters for a new word standing twice in a
// text: both places were looked up as kNone, and the second call must find what the first one put
// in.
uint32_t ShingleIndex::InsertWord(uint64_t hash, std::string_view word) {
  // wordStart_ holds one entry more than there are words, so a table of 1024 slots grows when 511
  // words are stored. Growing comes before the probe, as it moves the slots.
  if ((wordStart_.size() + 1) * 2 > wordSlots_.size()) GrowWords();
  const size_t mask = wordSlots_.size() - 1;
  for (size_t i = WordIndex(hash, mask);; i = (i + 1) & mask) {
    WordSlot& s = wordSlots_[i];
    if (s.id == kNone) {
      s = WordSlot{hash, static_cast<uint32_t>(wordStart_.size() - 1)};
      wordChars_.append(word);
      wordStart_.push_back(static_cast<uint32_t>(wordChars_.size()));
      return s.id;
    }
    if (s.hash == hash &&
        std::string_view(wordChars_).substr(wordStart_[s.id], wordStart_[s.id + 1] - wordStart_[s.id]) == word)
      return s.id;
  }
}

void ShingleIndex::GrowWords() {
  // The larger table is allocated before the swap, so a failed allocation leaves the words as they
  // were. The words are distinct, so moving them needs no comparison.
  std::vector<WordSlot> old(wordSlots_.size() * 2, WordSlot{0, kNone});
  old.swap(wordSlots_);
  const size_t mask = wordSlots_.size() - 1;
  for (const WordSlot& s : old) {
    if (s.id == kNone) continue;
    size_t i = WordIndex(s.hash, mask);
    while (wordSlots_[i].id != kNone) i = (i + 1) & mask;
    wordSlots_[i] = s;
  }
}

// Gather looks the words up without adding them, leaving kNone for unknown ones; AddMeasured then
// fills those gaps. After Number(true) no kNone is left, so ForEachKey hands Insert no null key.
void ShingleIndex::Number(bool add) {
  const size_t n = a_.Count();
  if (add) {
    // The words found when A was measured keep their numbers.
    for (size_t i = 0; i < n; ++i)
      if (aNumbers_[i] == kNone) aNumbers_[i] = InsertWord(a_.hash[i], a_.Word(i));
    return;
  }
  aNumbers_.resize(n);
  for (size_t i = 0; i < n; ++i) aNumbers_[i] = FindWord(a_.hash[i], a_.Word(i));
}

template <class F>
void ShingleIndex::ForEachKey(F f, size_t from, size_t to) {
  const size_t n = a_.Count();
  if (n <= ShingleSize) {
    shortKey_.assign(1, kShortTag | static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      if (aNumbers_[i] == kNone) return f(0, nullptr, 0);
      shortKey_.push_back(aNumbers_[i]);
    }
    std::string chars(1, kShortMark);
    chars.append(a_.chars);
    f(KeyHash(chars), shortKey_.data(), 0);
    return;
  }
  // A shingle holding a word no text added has is in no text added.
  to = std::min(to, n - ShingleSize);
  if (from >= to) return;
  ptrdiff_t blocked = -1;  // the last such word seen
  for (size_t k = from; k + 1 < from + ShingleSize; ++k)
    if (aNumbers_[k] == kNone) blocked = static_cast<ptrdiff_t>(k);
  const uint32_t* const numbers = aNumbers_.data();
  shingle_hash::ForEachShingleIn(a_, from, to, [&](size_t pos, uint64_t hash) {
    if (numbers[pos + ShingleSize - 1] == kNone) blocked = static_cast<ptrdiff_t>(pos + ShingleSize - 1);
    if (static_cast<ptrdiff_t>(pos) <= blocked) f(hash, nullptr, pos);
    else f(hash, numbers + pos, pos);
  });
}

bool ShingleIndex::SameKey(uint32_t id, const uint32_t* key) const {
  const uint32_t* stored = numbers_.data() + keyStart_[id];
  if (stored[0] != key[0] && ((stored[0] | key[0]) & kShortTag)) return false;
  if (!(key[0] & kShortTag)) {
    // A long shingle's numbers, compared in place: a call to memcmp costs more than the words.
    uint32_t differ = 0;
    for (size_t k = 0; k < ShingleSize; ++k) differ |= stored[k] ^ key[k];
    return differ == 0;
  }
  return std::memcmp(stored, key, (1 + (key[0] & ~kShortTag)) * sizeof(uint32_t)) == 0;
}

uint32_t ShingleIndex::Find(uint64_t hash, const uint32_t* key) const {
  const uint32_t tag = Tag(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t i = SlotIndex(tag, mask);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.id == kNone) return kNone;
    if (s.tag == tag && SameKey(s.id, key)) return s.id;
  }
}

// Gives the shingle's id, adding it if new. Ids count up from 0 and index keyStart_, classOf_ and
// mark_, which must therefore grow together. A new shingle has no class until AddMeasured gives it
// one.
uint32_t ShingleIndex::Insert(uint64_t hash, const uint32_t* key, size_t pos) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const uint32_t tag = Tag(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t i = SlotIndex(tag, mask);; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.id == kNone) {
      s = Slot{tag, static_cast<uint32_t>(classOf_.size())};
      const bool isShort = key[0] & kShortTag;
      // The shingle at the next position after the one inserted last shares its numbers.
      if (!isShort && pos == lastPos_ + 1 && lastStart_ + ShingleSize == numbers_.size() && !keyStart_.empty() &&
          keyStart_.back() == lastStart_) {
        // Ten new shingles in a row take 10 + 9 = 19 numbers instead of 100. A shingle found in
        // the index does not move lastPos_, so the next new one after it stores all its numbers
        // again.
        lastStart_ += 1;
        numbers_.push_back(key[ShingleSize - 1]);
      } else {
        lastStart_ = numbers_.size();
        numbers_.insert(numbers_.end(), key, key + (isShort ? 1 + (key[0] & ~kShortTag) : ShingleSize));
      }
      lastPos_ = pos;
      keyStart_.push_back(static_cast<uint32_t>(lastStart_));
      classOf_.push_back(kNone);
      mark_.push_back(0);
      ++used_;
      return s.id;
    }
    if (s.tag == tag && SameKey(s.id, key)) return s.id;
  }
}

void ShingleIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, kNone});
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.id == kNone) continue;
    size_t i = SlotIndex(s.tag, mask);
    while (slots_[i].id != kNone) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void ShingleIndex::Take(size_t pos, uint32_t id) {
  found_[pos] = id;
  if (id == kNone) {
    ++unseen_;
    return;
  }
  const uint32_t c = classOf_[id];
  if (perClass_[c]++ == 0) touched_.push_back(c);
}

void ShingleIndex::LookUp(size_t from, size_t to) {
  ForEachKey([&](uint64_t hash, const uint32_t* key, size_t pos) { Take(pos, key ? Find(hash, key) : kNone); }, from,
             to);
}

void ShingleIndex::ForgetKnown() {
  known_.clear();
  knownData_.clear();
}

// The ids kept for the part's numbers, behind their count; nullptr when none are.
const uint32_t* ShingleIndex::FindKnown(const Known& k, uint64_t hash) const {
  if (k.part >= known_.size() || known_[k.part].slots.empty()) return nullptr;
  const std::vector<KnownSlot>& slots = known_[k.part].slots;
  const size_t mask = slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const KnownSlot& s = slots[i];
    if (s.ids == 0) return nullptr;
    if (s.hash == hash && s.numbers == k.numbers.size() &&
        std::equal(k.numbers.begin(), k.numbers.end(), knownData_.begin() + s.at,
                   [](int32_t a, uint32_t b) { return static_cast<uint32_t>(a) == b; }))
      return knownData_.data() + s.at + s.numbers + 1;
  }
}

void ShingleIndex::KeepKnown(const Known& k, uint64_t hash, const uint32_t* ids) {
  if (knownData_.size() + k.numbers.size() + (k.to - k.from) + 1 >= UINT32_MAX) return;
  if (k.part >= known_.size()) known_.resize(k.part + 1);
  KnownPart& part = known_[k.part];
  if ((part.used + 1) * 2 > part.slots.size()) {
    std::vector<KnownSlot> old(std::max<size_t>(4, part.slots.size() * 2));
    old.swap(part.slots);
    const size_t mask = part.slots.size() - 1;
    for (const KnownSlot& s : old) {
      if (s.ids == 0) continue;
      size_t i = s.hash & mask;
      while (part.slots[i].ids != 0) i = (i + 1) & mask;
      part.slots[i] = s;
    }
  }
  const size_t mask = part.slots.size() - 1;
  size_t i = hash & mask;
  while (part.slots[i].ids != 0) i = (i + 1) & mask;
  const size_t count = k.to - k.from;
  part.slots[i] = KnownSlot{hash, static_cast<uint32_t>(knownData_.size()), static_cast<uint32_t>(k.numbers.size()),
                            static_cast<uint32_t>(count)};
  ++part.used;
  for (int32_t n : k.numbers) knownData_.push_back(static_cast<uint32_t>(n));
  // The count of ids before them, so that a look-up tells a kept part of another length.
  knownData_.push_back(static_cast<uint32_t>(count));
  knownData_.insert(knownData_.end(), ids, ids + count);
}

void ShingleIndex::Gather(std::span<const Known> known) {
  shingles_ = a_.Count() <= ShingleSize ? 1 : a_.Count() - ShingleSize;
  constant_ = 0;
  unseen_ = 0;
  touched_.clear();
  perClass_.resize(classes_.size(), 0);
  Number(false);
  found_.assign(std::max<size_t>(a_.Count(), 1), kNone);
  if (a_.Count() <= ShingleSize || known.empty()) return LookUp(0, SIZE_MAX);
  const size_t positions = a_.Count() - ShingleSize;
  size_t pos = 0;
  for (const Known& part : known) {
    const size_t from = std::min(part.from, positions), to = std::min(part.to, positions);
    if (from < pos || to < from) continue;  // not in order: looked up as any other
    LookUp(pos, from);
    pos = to;
    if (from == to) continue;
    uint64_t hash = (part.numbers.size() + 1) * shingle_hash::kP;
    for (int32_t number : part.numbers) hash = (hash ^ static_cast<uint32_t>(number)) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 29;
    const uint32_t* kept = FindKnown(part, hash);
    if (kept && kept[-1] == to - from) {
      for (size_t k = from; k < to; ++k) Take(k, kept[k - from]);
      continue;
    }
    LookUp(from, to);
    // Kept once every shingle there is in the index; ids never change.
    if (!kept && std::find(found_.begin() + from, found_.begin() + to, kNone) == found_.begin() + to &&
        Bytes() + (part.numbers.size() + to - from + 8) * sizeof(uint32_t) <= budget_ / 8)
      KeepKnown(Known{from, to, part.part, part.numbers}, hash, found_.data() + from);
  }
  LookUp(pos, positions);
}

void ShingleIndex::Measure(const TextWords& a) {
  try {
    a_.chars = a.chars;
    a_.start = a.start;
    a_.hash = a.hash;
  } catch (const std::bad_alloc&) {
    throw TextError("не хватило памяти для сравнения со всеми принятыми текстами (принято текстов: " +
                    std::to_string(texts_) + ")");
  }
  MeasureKept({});
}

void ShingleIndex::Measure(TextWords&& a, std::span<const Known> known) {
  std::swap(a_.chars, a.chars);
  std::swap(a_.start, a.start);
  std::swap(a_.hash, a.hash);
  MeasureKept(known);
}

void ShingleIndex::MeasureKept(std::span<const Known> known) {
  try {
    Gather(known);
    listGrowth_ = 1;
    bitsGrowth_ = 0;
    order_.clear();
    size_t total = 0;
    for (uint32_t c : touched_) total += perClass_[c];
    // Vector steps take 16-bit counts.
    steps_ = total <= UINT16_MAX ? StepsUsed() : nullptr;
    const bool wide = steps_ != nullptr;
    const uint32_t wideCost = wide ? static_cast<uint32_t>(texts_ / steps_->textsPerStep + 1) : 0;
    for (uint32_t c : touched_) {
      const uint32_t weight = std::exchange(perClass_[c], 0);
      const size_t n = classes_[c].texts.size();
      listGrowth_ += n + 1;
      // A class split or given its bits takes a set of bits for every text.
      if (!classes_[c].bits.empty() || (n + 1 >= 64 && (n + 1) * 32 >= texts_ + 1))
        bitsGrowth_ += 3 * (texts_ / 64 + 1);
      // A class every text has, the template's fixed text above all, is counted once.
      if (n == texts_) {
        constant_ += weight;
        continue;
      }
      const Class& cls = classes_[c];
      Weighted w{c,
                 weight,
                 static_cast<uint32_t>(n),
                 false,
                 cls.texts.front() == 0,
                 cls.bits.empty() ? nullptr : cls.bits.data(),
                 cls.bits.size()};
      if (wide && !classes_[c].bits.empty() && wideCost < w.cost) {
        w.cost = wideCost;
        w.wide = true;
      }
      order_.push_back(w);
    }
    std::sort(order_.begin(), order_.end(), [&](const Weighted& x, const Weighted& y) {
      const uint64_t costX = uint64_t{x.cost} * y.weight;
      const uint64_t costY = uint64_t{y.cost} * x.weight;
      return costX != costY ? costX < costY : x.cls < y.cls;
    });
    FindHighest();
  } catch (const std::bad_alloc&) {
    throw TextError("не хватило памяти для сравнения со всеми принятыми текстами (принято текстов: " +
                    std::to_string(texts_) + ")");
  }
}

bool ShingleIndex::Has(const Class& c, uint32_t t) const {
  if (!c.bits.empty()) return t / 64 < c.bits.size() && (c.bits[t / 64] >> (t % 64) & 1);
  const std::vector<uint32_t>& texts = c.texts;
  // The first text is its classes' first, when in them.
  return texts.front() == t ||
         (t > texts.front() && t <= texts.back() && std::binary_search(texts.begin(), texts.end(), t));
}

void ShingleIndex::Join(Class& c, uint32_t t) {
  const size_t before = c.texts.capacity();
  c.texts.push_back(t);
  TrackList(c.texts, before);
  if (c.bits.empty()) {
    if (c.texts.size() < 64 || c.texts.size() * 32 < texts_) return;
    c.bits.assign(t / 64 + 1, 0);
    for (uint32_t k : c.texts) c.bits[k / 64] |= uint64_t{1} << (k % 64);
    listBytes_ += CapacityBytes(c.bits);
    return;
  }
  if (c.bits.size() <= t / 64) {
    const size_t bitsBefore = CapacityBytes(c.bits);
    c.bits.resize(t / 64 + 1, 0);
    listBytes_ += CapacityBytes(c.bits) - bitsBefore;
  }
  c.bits[t / 64] |= uint64_t{1} << (t % 64);
}

size_t ShingleIndex::FullCount(uint32_t t, size_t counted, std::span<const Weighted> rest) {
  // The text highest at one point is often the highest at the next as well.
  if (t != fullOf_) {
    fullOf_ = t;
    full_ = counted + CountIn(rest, t);
  }
  return full_;
}

size_t ShingleIndex::BestShare() const {
  return steps_ && steps_->classesPerPass > 1 ? kBestShareInPasses : kBestShare;
}

size_t ShingleIndex::CountFrom(size_t from, uint32_t t) const {
  return CountIn(std::span<const Weighted>(order_).subspan(from), t);
}

ShingleMatch ShingleIndex::With(size_t k) const {
  return {constant_ + CountFrom(0, static_cast<uint32_t>(k)), shingles_};
}

// A text's count is the weights of the classes it is in. The classes are counted cheapest
// first, for all their texts, while the weight left is over half the best found so far (a
// third with vector steps; the best is the full count of a text highest in the class just
// counted, taken at a few points). From
// there only the texts that could still pass the best are followed, through the classes left
// heaviest first, each dropped once the weight it missed leaves it at the best or below. With
// AVX-512 steps, once no text can end more than 255 over the best, the classes left are
// stepped on 8-bit slacks instead (FollowSlacks). The highest is exact: every text left
// behind has at most the best.
void ShingleIndex::FindHighest() {
  best_ = 0;
  fullOf_ = kNone;
  if (texts_ == 0) return;
  const bool wide =
      !order_.empty() && std::any_of(order_.begin(), order_.end(), [](const Weighted& w) { return w.wide; });
  if (wide) {
    // Padded to whole words of bits, so that the wide steps need no tail.
    const size_t padded = (texts_ + 63) / 64 * 64;
    if (count16_.size() < padded) count16_.resize(padded, 0);
    FindHighestIn(count16_.data(), true);
  } else {
    if (count_.size() < texts_) count_.resize(texts_, 0);
    FindHighestIn(count_.data(), false);
  }
}

template <class Count>
void ShingleIndex::FindHighestIn(Count* const count, bool wide) {
  size_t left = 0;
  for (const Weighted& w : order_) left += w.weight;
  const size_t total = left;
  size_t best = 0;  // a full count some text has
  // Where the best is taken next, from the full count of the text counted highest in the
  // class just counted: each costs a look-up in every class left, so only where the weight
  // left nears what the best texts reach, then again after every BestShare()-th of it.
  size_t next = total * 5 / 8;
  size_t i = 0;
  // Every count is cleared at once: most texts get one.
  std::fill(count, count + texts_, Count{0});
  // Counted on while the weight left is over half the best (a third with vector steps, which
  // count a class for a fraction of its list's cost): past that, few texts can still pass it,
  // and they are followed class by class.
  const size_t share = wide ? 3 : 2;
  // With slack steps, the highest count so far: once every text's slack fits 8 bits, the
  // classes left are stepped on the slacks, 64 texts a step instead of 32.
  size_t highest = 0;
  const bool slacks = wide && steps_->slack;
  const auto slacksFit = [&] { return std::is_same_v<Count, uint16_t> && slacks && highest + left <= best + 255; };
  for (; i < order_.size() && left * share > best && !slacksFit(); ++i) {
    Count weight = static_cast<Count>(order_[i].weight);
    const Class& c = classes_[order_[i].cls];
    Count high = 0;  // the highest count of the texts the class's step went over
    bool stepped = false;
    if constexpr (std::is_same_v<Count, uint16_t>) {
      if (order_[i].wide) {
        // Up to a few classes in one pass while each after the first is counted in full too
        // and no best is due before it.
        ShingleClassBits pass[kMostPerPass] = {{order_[i].bits, order_[i].words, weight}};
        size_t k = 1, after = left - weight;
        for (; k < steps_->classesPerPass && i + k < order_.size() && order_[i + k].wide && after * share > best &&
               (after > next || after == 0);
             ++k) {
          const Weighted& w = order_[i + k];
          pass[k] = {w.bits, w.words, static_cast<Count>(w.weight)};
          after -= w.weight;
        }
        i += k - 1;
        weight = static_cast<Count>(left - after);  // the pass's, taken off `left` below
        high = steps_->addWhereSet(count, pass, k);
        stepped = true;
      }
    }
    if (!stepped)
      for (uint32_t t : c.texts) {
        count[t] += weight;
        high = std::max(high, count[t]);
      }
    highest = std::max<size_t>(highest, high);
    left -= weight;
    if (left <= next && left > 0) {
      uint32_t top = c.texts.front();
      if constexpr (std::is_same_v<Count, uint16_t>) {
        // A text with that count, found by a vector pass that stops at the first.
        if (stepped) top = steps_->find(count, texts_, high);
      }
      if (!stepped)
        for (uint32_t t : c.texts) top = count[t] > count[top] ? t : top;
      best = std::max(best, FullCount(top, count[top], std::span<const Weighted>(order_).subspan(i + 1)));
      next = left - std::min(left, total / BestShare());
    }
  }
  if (left == 0) {
    Count high = 0;
    for (size_t t = 0; t < texts_; ++t) high = std::max(high, count[t]);
    best_ = std::max<size_t>(best, high);
    return;
  }
  if constexpr (std::is_same_v<Count, uint16_t>) {
    if (slacksFit()) {
      best_ = FollowSlacks(count, i, left, best, next, total, highest);
      return;
    }
  }
  heavy_.assign(order_.begin() + static_cast<std::ptrdiff_t>(i), order_.end());
  std::sort(heavy_.begin(), heavy_.end(), [](const Weighted& x, const Weighted& y) {
    return x.weight != y.weight ? x.weight > y.weight : x.cls < y.cls;
  });
  // The texts that could still pass the best, counted on class by class; a text whose count
  // with the weight left cannot pass it any more is dropped.
  if (kept_.size() < texts_) kept_.resize(texts_);
  uint32_t* const kept = kept_.data();
  size_t n = 0;
  const Count need = static_cast<Count>(best - left);
  if constexpr (std::is_same_v<Count, uint16_t>) {
    if (wide) n = steps_->above(count, texts_, need, kept);
  }
  if (!wide) {
    // Few pass: blocks with none are told by a pass that needs no branch.
    uint32_t t = 0;
    for (; t + 16 <= texts_; t += 16) {
      Count high = 0;  // a maximum, which the compiler makes one vector operation
      for (uint32_t k = 0; k < 16; ++k) high = std::max(high, count[t + k]);
      if (high <= need) continue;
      for (uint32_t k = t; k < t + 16; ++k) {
        kept[n] = k;
        n += count[k] > need;
      }
    }
    for (; t < texts_; ++t) {
      kept[n] = t;
      n += count[t] > need;
    }
  }
  for (const Weighted& w : heavy_) {
    if (n == 0) break;
    const Class& c = classes_[w.cls];
    left -= w.weight;
    const Count weight = static_cast<Count>(w.weight);
    size_t m = 0;
    if (!c.bits.empty()) {
      const uint64_t* const bits = c.bits.data();
      const size_t words = c.bits.size();
      for (size_t k = 0; k < n; ++k) {
        const uint32_t t = kept[k];
        const bool in = t / 64 < words && (bits[t / 64] >> (t % 64) & 1);
        const size_t sum = count[t] += in ? weight : Count{0};
        kept[m] = t;
        m += sum + left > best;
      }
    } else if (n * 16 < c.texts.size()) {
      // Far fewer texts followed than the class holds: each is looked for in its list, which
      // like the texts followed is in increasing order, so each search starts where the last
      // one ended.
      auto from = c.texts.begin();
      for (size_t k = 0; k < n; ++k) {
        const uint32_t t = kept[k];
        from = std::lower_bound(from, c.texts.end(), t);
        const bool in = from != c.texts.end() && *from == t;
        const size_t sum = count[t] += in ? weight : Count{0};
        kept[m] = t;
        m += sum + left > best;
      }
    } else {
      // A small class: its texts counted, whether still followed or not.
      for (uint32_t t : c.texts) count[t] += weight;
      for (size_t k = 0; k < n; ++k) {
        const uint32_t t = kept[k];
        kept[m] = t;
        m += count[t] + left > best;
      }
    }
    n = m;
  }
  // Counted in full now.
  for (size_t k = 0; k < n; ++k) best = std::max<size_t>(best, count[kept[k]]);
  best_ = best;
}

size_t ShingleIndex::CountIn(std::span<const Weighted> classes, uint32_t t) const {
  size_t sum = 0;
  for (const Weighted& w : classes)
    if (Has(w, t)) sum += w.weight;
  return sum;
}

// From order_[i] on, where no text's count with the weight left is more than 255 over the
// best: each text's slack fits 8 bits, and a class costs a text not in it its weight (a new
// best, every text the rise). A text with no slack left cannot pass the best. The classes kept
// as bits are stepped so, 64 texts a step, while many texts have slack; the few that still
// have some are then followed one by one through the classes left.
size_t ShingleIndex::FollowSlacks(const uint16_t* count, size_t i, size_t left, size_t best, size_t next, size_t total,
                                  size_t highest) {
  if (highest + left <= best) return best;
  // The classes kept as bits first, in their order; the lists after them.
  slackOrder_.clear();
  for (size_t j = i; j < order_.size(); ++j)
    if (order_[j].bits) slackOrder_.push_back(order_[j]);
  const size_t stepped = slackOrder_.size();
  for (size_t j = i; j < order_.size(); ++j)
    if (!order_[j].bits) slackOrder_.push_back(order_[j]);
  const std::span<const Weighted> classes(slackOrder_);
  const size_t blocks = (texts_ + 63) / 64, lanes = blocks * 64;
  if (slack8_.size() < lanes) slack8_.resize(lanes);
  uint8_t* const s = slack8_.data();
  steps_->slack(count, lanes, static_cast<int32_t>(best) - static_cast<int32_t>(left), s);
  std::fill(s + texts_, s + lanes, uint8_t{0});
  // A lane holds its text's slack plus `floor`. A class is stepped by adding its weight to the
  // lanes of its texts, and to the floor (a new best adds its rise to the floor alone), while
  // no lane can pass 255 so; then the lanes are first taken down by the floor, and where even
  // that leaves no room, a class takes its weight off the lanes of the texts not in it.
  size_t floor = 0;
  size_t high = highest + left - best;  // the highest lane
  size_t live = texts_;                 // about how many lanes are over the floor
  size_t k = 0;
  while (k < stepped && live * kSlackFollowed > blocks) {
    // Up to a few classes in one pass while no best is due between them.
    ShingleClassBits pass[kMostPerPass];
    size_t m = 0, weight = 0;
    do {
      const Weighted& x = classes[k + m];
      pass[m++] = {x.bits, x.words, static_cast<uint16_t>(x.weight)};
      weight += x.weight;
    } while (m < steps_->classesPerPass && k + m < stepped && (left - weight > next || left == weight));
    uint8_t all = 0;
    bool up = high + weight <= 255;
    if (!up && floor > 0) {
      all = static_cast<uint8_t>(floor);
      high -= floor;
      floor = 0;
      up = high + weight <= 255;
    }
    if (up) floor += weight;
    const ShingleSlackPass done =
        steps_->step(s, blocks, up, all, pass, m, static_cast<uint8_t>(std::min<size_t>(floor, 255)));
    left -= weight;
    k += m;
    high = done.high;
    live = done.live;
    if (high <= floor) return best;
    if (left <= next && left > 0) {
      // The full count of a text with the highest slack.
      const uint32_t top = steps_->findSlack(s, lanes, static_cast<uint8_t>(high));
      const size_t full = FullCount(top, high - floor + best - left, classes.subspan(k));
      if (full > best) {
        floor += full - best;
        best = full;
        if (high <= floor) return best;
      }
      next = left - std::min(left, total / BestShare());
    }
  }
  if (left == 0) return best + high - floor;
  // Each text still with slack through every class left, until it has no more than the
  // highest one that came through: one text's look-ups do not wait on each other.
  if (kept_.size() < texts_) kept_.resize(texts_);
  if (slack32_.size() < texts_) slack32_.resize(texts_);
  const size_t n = steps_->overFloor(s, lanes, static_cast<uint8_t>(floor), kept_.data(), slack32_.data());
  const std::span<const Weighted> rest = classes.subspan(k);
  int32_t most = 0;
  for (size_t q = 0; q < n; ++q) {
    const uint32_t t = kept_[q];
    int32_t slack = slack32_[q];
    for (const Weighted& w : rest)
      if (!Has(w, t) && (slack -= static_cast<int32_t>(w.weight)) <= most) break;
    most = std::max(most, slack);
  }
  return best + static_cast<size_t>(most);
}

void ShingleIndex::CheckBudget() const {
  // What adding A may add at most: each shingle not in the index new, with all its numbers of
  // its own, and each class A touches split.
  const size_t fresh = unseen_;
  size_t slots = slots_.size();
  while ((used_ + fresh) * 2 > slots) slots *= 2;
  const size_t words = a_.Count();
  size_t wordSlots = wordSlots_.size();
  while ((wordStart_.size() + words) * 2 > wordSlots) wordSlots *= 2;
  const size_t classes = touched_.size() + 1;
  size_t bytes = Bytes();
  if (slots != slots_.size()) bytes += slots * sizeof(Slot);
  if (wordSlots != wordSlots_.size()) bytes += wordSlots * sizeof(WordSlot);
  bytes += GrownBytes(numbers_, fresh * (ShingleSize + 1)) - CapacityBytes(numbers_);
  bytes += GrownBytes(keyStart_, fresh) - CapacityBytes(keyStart_);
  bytes += GrownBytes(classOf_, fresh) - CapacityBytes(classOf_);
  bytes += GrownBytes(mark_, fresh) - CapacityBytes(mark_);
  bytes += GrownBytes(classes_, classes) - CapacityBytes(classes_);
  bytes += GrownBytes(perClass_, classes) - CapacityBytes(perClass_);
  bytes += GrownBytes(target_, classes) - CapacityBytes(target_);
  bytes += GrownBytes(wordStart_, words) - CapacityBytes(wordStart_);
  bytes += a_.chars.size() + listGrowth_ * 2 * sizeof(uint32_t) + bitsGrowth_ * sizeof(uint64_t);
  if (bytes > budget_)
    throw TextError("сравнению со всеми принятыми текстами не хватило памяти: его указатель шинглов занял бы больше " +
                    Megabytes(budget_) + " МБ (принято текстов: " + std::to_string(texts_) + ")");
  if (numbers_.size() + fresh * (ShingleSize + 1) >= kShortTag || wordStart_.size() + words >= kShortTag)
    throw TextError("сравнению со всеми принятыми текстами не хватило места для слов (принято текстов: " +
                    std::to_string(texts_) + ")");
}

// To be called after a list has changed, with its capacity from before; 0 for a new list.
void ShingleIndex::TrackList(const std::vector<uint32_t>& list, size_t capacityBefore) {
  listBytes_ += (list.capacity() - capacityBefore) * sizeof(uint32_t);
}

void ShingleIndex::AddMeasured() {
  CheckBudget();
  // A's classes are about to split and their bits to move: what it was measured by goes.
  order_.clear();
  heavy_.clear();
  try {
    const uint32_t text = static_cast<uint32_t>(texts_++);
    Number(true);
    // A's distinct shingles, each once.
    ids_.clear();
    if (++markRound_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0);
      markRound_ = 1;
    }
    lastPos_ = SIZE_MAX - 1;
    // A shingle found when A was measured is not looked up again.
    ForEachKey([&](uint64_t hash, const uint32_t* key, size_t pos) {
      const uint32_t id = found_[pos] != kNone ? found_[pos] : Insert(hash, key, pos);
      if (mark_[id] == markRound_) return;
      mark_[id] = markRound_;
      ids_.push_back(id);
    });
    // Shingles seen for the first time make a class of their own; a class A has every shingle
    // of gains A; one A has part of splits, and the part A has becomes a class with A added.
    perClass_.resize(classes_.size(), 0);
    target_.resize(classes_.size(), kNone);
    touched_.clear();
    uint32_t fresh = kNone;
    for (uint32_t id : ids_) {
      const uint32_t c = classOf_[id];
      if (c == kNone) {
        if (fresh == kNone) {
          fresh = static_cast<uint32_t>(classes_.size());
          classes_.push_back(Class{{}, 0, {}});
          Join(classes_.back(), text);
        }
        classOf_[id] = fresh;
        ++classes_[fresh].members;
      } else if (perClass_[c]++ == 0) {
        touched_.push_back(c);
      }
    }
    for (uint32_t c : touched_) {
      const uint32_t part = perClass_[c];
      if (part == classes_[c].members) {
        Join(classes_[c], text);
        target_[c] = c;
      } else {
        target_[c] = static_cast<uint32_t>(classes_.size());
        Class split;
        split.texts.reserve(classes_[c].texts.size() + 1);
        split.texts.assign(classes_[c].texts.begin(), classes_[c].texts.end());
        split.bits = classes_[c].bits;
        split.members = part;
        classes_[c].members -= part;
        TrackList(split.texts, 0);
        listBytes_ += CapacityBytes(split.bits);
        classes_.push_back(std::move(split));
        Join(classes_.back(), text);
      }
    }
    for (uint32_t id : ids_) {
      const uint32_t c = classOf_[id];
      if (c < target_.size() && target_[c] != kNone) classOf_[id] = target_[c];
    }
    for (uint32_t c : touched_) {
      perClass_[c] = 0;
      target_[c] = kNone;
    }
  } catch (const std::bad_alloc&) {
    throw TextError("не хватило памяти для сравнения со всеми принятыми текстами (принято текстов: " +
                    std::to_string(texts_ - 1) + ")");
  }
}
