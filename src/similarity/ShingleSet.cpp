#include "similarity/ShingleSet.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "similarity/Shingles.h"
#include "similarity/TextWords.h"
#include "text/CodePage.h"
#include "text/Errors.h"

namespace {

// Lower-case form of each word character, 0 for every other byte.
const std::array<unsigned char, 256>& FoldTable() {
  static const auto table = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      if (IsWordChar(c)) t[b] = static_cast<unsigned char>(cp1251::Lower(c));
    }
    return t;
  }();
  return table;
}

bool IsStopWord(const char* w, size_t n) {
  for (const std::string& s : StopWords())
    if (s.size() == n && std::memcmp(s.data(), w, n) == 0) return true;
  return false;
}

size_t StemLength(size_t n) {
  if (n >= 7) return 6;
  if (n >= 4) return 3;
  if (n == 3) return 2;
  return n;
}

uint64_t WordHash(const char* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull ^ n;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ull;
  // FNV leaves the high bits weak for short words; mix them in.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// The hash of words i..i+9 is sum of hash[i+k] * P^(9-k), so it rolls along the text.
constexpr uint64_t kP = 0x9E3779B97F4A7C15ull;
constexpr uint64_t PowP(size_t e) {
  uint64_t r = 1;
  for (size_t i = 0; i < e; ++i) r *= kP;
  return r;
}
constexpr uint64_t kPTop = PowP(ShingleSize - 1);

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

}  // namespace

void ReadTextWords(std::string_view text, bool dropStopWords, bool lemmatize, TextWords& out,
                   std::string& scratch) {
  HtmlToText(text, scratch);
  if (scratch.size() >= std::numeric_limits<uint32_t>::max()) throw AppError("Текст слишком велик для сравнения");
  const auto& fold = FoldTable();
  // Every word ends at a separator or at the end, and its space takes that place, so the
  // words never need more than the text's length and one more byte.
  out.chars.resize(scratch.size() + 1);
  out.start.clear();
  out.hash.clear();
  char* base = out.chars.data();
  char* put = base;
  char* wordStart = base;
  auto endWord = [&] {
    size_t n = static_cast<size_t>(put - wordStart);
    if (dropStopWords && n <= 3 && IsStopWord(wordStart, n)) {
      put = wordStart;
      return;
    }
    if (lemmatize) n = StemLength(n);
    out.start.push_back(static_cast<uint32_t>(wordStart - base));
    out.hash.push_back(WordHash(wordStart, n));
    put = wordStart + n;
    *put++ = ' ';
    wordStart = put;
  };
  const char* p = scratch.data();
  const char* end = p + scratch.size();
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (unsigned char f = fold[c]) {
      *put++ = static_cast<char>(f);
      ++p;
    } else if (c == '\r' && p + 1 < end && p[1] == '\n') {
      p += 2;  // a CR LF pair joins what stands on either side
    } else {
      ++p;
      if (put != wordStart) endWord();
    }
  }
  if (put != wordStart) endWord();
  out.chars.resize(static_cast<size_t>(put - base));
  out.start.push_back(static_cast<uint32_t>(out.chars.size()));
}

// B's words and, when it has more than ShingleSize words, an open-addressing table of its
// distinct shingles: each slot holds a shingle's hash and its first word's position.
struct ShingleSet::Data {
  TextWords words;
  struct Slot {
    uint64_t hash;
    uint32_t pos;
  };
  static constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
  std::vector<Slot> slots;
  unsigned shift = 64;

  size_t Index(uint64_t hash) const { return static_cast<size_t>((hash * kP) >> shift); }

  // Whether B has a shingle equal to A's shingle at `pos`; equal hashes are confirmed by
  // comparing the words themselves.
  bool Contains(uint64_t hash, const TextWords& a, size_t pos) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = Index(hash);; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.pos == kEmpty) return false;
      if (s.hash == hash && words.Run(s.pos, ShingleSize) == a.Run(pos, ShingleSize)) return true;
    }
  }

  void Build() {
    const size_t count = words.Count() - ShingleSize;
    size_t capacity = std::bit_ceil(count * 2);
    slots.assign(capacity, Slot{0, kEmpty});
    shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    const size_t mask = capacity - 1;
    ForEachShingle(words, [&](size_t pos, uint64_t hash) {
      for (size_t i = Index(hash);; i = (i + 1) & mask) {
        Slot& s = slots[i];
        if (s.pos == kEmpty) {
          s = Slot{hash, static_cast<uint32_t>(pos)};
          return;
        }
        if (s.hash == hash && words.Run(s.pos, ShingleSize) == words.Run(pos, ShingleSize)) return;
      }
    });
  }
};

ShingleSet::ShingleSet(std::string_view b, bool dropStopWords, bool lemmatize)
    : d_(std::make_unique<Data>()), dropStopWords_(dropStopWords), lemmatize_(lemmatize) {
  std::string scratch;
  ReadTextWords(b, dropStopWords, lemmatize, d_->words, scratch);
  if (d_->words.Count() > ShingleSize) d_->Build();
  d_->words.hash = {};  // only A's word hashes are needed from here on
}

ShingleSet::~ShingleSet() = default;
ShingleSet::ShingleSet(ShingleSet&&) noexcept = default;
ShingleSet& ShingleSet::operator=(ShingleSet&&) noexcept = default;

ShingleMatch ShingleSet::Match(std::string_view a) const {
  TextWords wa;
  std::string scratch;
  ReadTextWords(a, dropStopWords_, lemmatize_, wa, scratch);
  const TextWords& wb = d_->words;
  ShingleMatch m;
  if (wa.Count() <= ShingleSize) {
    // One shingle of the CR LF form: it can only equal B's when B has that form too, and
    // then equal word lists mean equal shingles.
    m.shingles = 1;
    m.matched = wb.Count() <= ShingleSize && wa.chars == wb.chars ? 1 : 0;
    return m;
  }
  m.shingles = wa.Count() - ShingleSize;
  if (wb.Count() <= ShingleSize) return m;  // B's one shingle has the other form
  ForEachShingle(wa, [&](size_t pos, uint64_t hash) {
    if (d_->Contains(hash, wa, pos)) ++m.matched;
  });
  return m;
}
