// SPDX-License-Identifier: MIT
#include "core/similarity/ShingleSet.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleHash.h"
#include "core/similarity/TextWords.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"

using shingle_hash::ForEachShingle;
using shingle_hash::kP;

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

// A word of up to 3 bytes as one number: its bytes and its length.
uint32_t Packed(const char* w, size_t n) {
  uint32_t v = static_cast<uint32_t>(n) << 24;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(w[i])) << (8 * i);
  return v;
}

bool IsStopWord(const char* w, size_t n) {
  static const auto packed = [] {
    std::array<uint32_t, 14> p{};
    const WordList& stops = StopWords();
    for (size_t i = 0; i < p.size(); ++i) p[i] = Packed(stops[i].data(), stops[i].size());
    return p;
  }();
  static_assert(std::tuple_size_v<decltype(packed)> == 14);
  const uint32_t v = Packed(w, n);
  for (uint32_t s : packed)
    if (s == v) return true;
  return false;
}

// Numbers that tell apart every set and template reading made in a process, from 1.
uint64_t NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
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

}  // namespace

const WordList& StopWords() {
  static const WordList words = {W("в"),  W("и"),  W("для"), W("с"),   W("о"),   W("или"), W("на"),
                                 W("об"), W("по"), W("над"), W("где"), W("как"), W("под"), W("у")};
  return words;
}

void ReadTextWords(std::string_view text, bool dropStopWords, bool lemmatize, TextWords& out,
                   std::string& scratch) {
  HtmlToText(text, scratch);
  ReadDisplayedWords(scratch, dropStopWords, lemmatize, out);
}

namespace {

// Adds the words of `displayed` to `out`, whose `start` has no closing entry yet.
void AppendWords(std::string_view displayed, bool dropStopWords, bool lemmatize, TextWords& out) {
  const size_t before = out.chars.size();
  if (before + displayed.size() >= std::numeric_limits<uint32_t>::max())
    throw AppError("Текст слишком велик для сравнения");
  const auto& fold = FoldTable();
  // Every word ends at a separator or at the end, and its space takes that place, so the
  // words never need more than the text's length and one more byte.
  out.chars.resize(before + displayed.size() + 1);
  char* const base = out.chars.data();
  char* put = base + before;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(displayed.data());
  const unsigned char* const end = p + displayed.size();
  while (p < end) {
    if (!fold[*p]) {  // outside words; a CR LF pair here joins nothing
      ++p;
      continue;
    }
    char* const wordStart = put;
    while (p < end) {
      if (const unsigned char f = fold[*p]) {
        *put++ = static_cast<char>(f);
        ++p;
      } else if (*p == '\r' && p + 1 < end && p[1] == '\n') {
        p += 2;  // a CR LF pair joins what stands on either side
      } else {
        break;
      }
    }
    size_t n = static_cast<size_t>(put - wordStart);
    if (dropStopWords && n <= 3 && IsStopWord(wordStart, n)) {
      put = wordStart;
      continue;
    }
    if (lemmatize) n = StemLength(n);
    out.start.push_back(static_cast<uint32_t>(wordStart - base));
    out.hash.push_back(WordHash(wordStart, n));
    put = wordStart + n;
    *put++ = ' ';
  }
  out.chars.resize(static_cast<size_t>(put - base));
}

// Adds words read before, with their hashes.
void AppendWords(const TextWords& words, TextWords& out) {
  const uint32_t offset = static_cast<uint32_t>(out.chars.size());
  if (offset + words.chars.size() >= std::numeric_limits<uint32_t>::max())
    throw AppError("Текст слишком велик для сравнения");
  out.chars.append(words.chars);
  const size_t n = words.Count(), at = out.start.size();
  out.start.resize(at + n);
  uint32_t* const put = out.start.data() + at;
  const uint32_t* const from = words.start.data();
  for (size_t i = 0; i < n; ++i) put[i] = from[i] + offset;
  out.hash.insert(out.hash.end(), words.hash.begin(), words.hash.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

void ReadDisplayedWords(std::string_view displayed, bool dropStopWords, bool lemmatize, TextWords& out) {
  out.chars.clear();
  out.start.clear();
  out.hash.clear();
  out.start.reserve(displayed.size() / 4 + 2);  // words of 3 bytes and a separator, on average at most
  out.hash.reserve(displayed.size() / 4 + 1);
  AppendWords(displayed, dropStopWords, lemmatize, out);
  out.start.push_back(static_cast<uint32_t>(out.chars.size()));
}

// B's words and, when it has more than ShingleSize words, an open-addressing table of its
// distinct shingles: each slot holds a shingle's hash and its first word's position.
struct ShingleSet::Data {
  TextWords words;
  uint64_t serial = NextSerial();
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
  return MatchWords(wa);
}

ShingleMatch ShingleSet::MatchDisplayed(std::string_view displayed) const {
  TextWords wa;
  ReadDisplayedWords(displayed, dropStopWords_, lemmatize_, wa);
  return MatchWords(wa);
}

ShingleScratch::ShingleScratch() : words_(std::make_unique<TextWords>()) {}
ShingleScratch::~ShingleScratch() = default;

TemplateWords::TemplateWords(const HtmlTemplate& t, bool dropStopWords, bool lemmatize)
    : serial_(NextSerial()), dropStopWords_(dropStopWords), lemmatize_(lemmatize) {
  runs_.resize(t.FixedRuns());
  for (size_t k = 0; k < runs_.size(); ++k) ReadDisplayedWords(t.FixedRun(k), dropStopWords, lemmatize, runs_[k]);
}

TemplateWords::~TemplateWords() = default;

void TemplateWords::Read(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts, TextWords& out) const {
  Read(displayed, cuts, out, nullptr);
}

struct StretchWords::Map {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TextWords, Hash, std::equal_to<>> words;
  uint64_t reading = 0;  // the serial of the template words they were read for
  size_t bytes = 0;
  static constexpr size_t kMaxStretches = 4096;
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // Appends the words of `stretch` to `out`.
  void Append(std::string_view stretch, bool dropStopWords, bool lemmatize, TextWords& out) {
    auto it = words.find(stretch);
    if (it == words.end()) {
      if (words.size() >= kMaxStretches || bytes + 2 * stretch.size() > kMaxBytes) {
        AppendWords(stretch, dropStopWords, lemmatize, out);
        return;
      }
      it = words.emplace(std::string(stretch), TextWords{}).first;
      ReadDisplayedWords(stretch, dropStopWords, lemmatize, it->second);
      bytes += stretch.size() + it->second.chars.size() + it->second.start.size() * 12;
    }
    AppendWords(it->second, out);
  }
};

StretchWords::StretchWords() : map_(std::make_unique<Map>()) {}
StretchWords::~StretchWords() = default;

void TemplateWords::Read(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts, TextWords& out,
                         std::vector<std::pair<uint32_t, uint32_t>>* places, StretchWords* stretches) const {
  out.chars.clear();
  out.start.clear();
  out.hash.clear();
  if (places) places->clear();
  StretchWords::Map* map = stretches ? stretches->map_.get() : nullptr;
  if (map && map->reading != serial_) {
    map->words.clear();
    map->bytes = 0;
    map->reading = serial_;
  }
  auto append = [&](std::string_view stretch) {
    if (map) map->Append(stretch, dropStopWords_, lemmatize_, out);
    else AppendWords(stretch, dropStopWords_, lemmatize_, out);
  };
  size_t pos = 0;
  for (const HtmlTemplate::Cut& cut : cuts) {
    append(displayed.substr(pos, cut.at - pos));
    if (places) places->emplace_back(static_cast<uint32_t>(out.start.size()), static_cast<uint32_t>(cut.run));
    AppendWords(runs_[cut.run], out);
    pos = cut.at;
  }
  append(displayed.substr(pos));
  out.start.push_back(static_cast<uint32_t>(out.chars.size()));
}

ShingleMatch ShingleSet::MatchDisplayed(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts,
                                        const TemplateWords& fixed, ShingleScratch& scratch) const {
  if (fixed.dropStopWords_ != dropStopWords_ || fixed.lemmatize_ != lemmatize_)
    throw AppError("Слова шаблона прочитаны с другими настройками");
  TextWords& wa = *scratch.words_;
  fixed.Read(displayed, cuts, wa, &scratch.places_, &scratch.stretches_);
  const TextWords& wb = d_->words;
  if (wa.Count() <= ShingleSize || wb.Count() <= ShingleSize) return MatchWords(wa);

  if (scratch.innerSet_ != d_->serial || scratch.innerWords_ != fixed.serial_) {
    scratch.inner_.assign(fixed.runs_.size(), {0, false});
    for (size_t k = 0; k < fixed.runs_.size(); ++k) {
      const TextWords& run = fixed.runs_[k];
      if (run.Count() < ShingleSize) continue;
      // Positions 0 to Count - 10 lie inside the run; ForEachShingle stops before the last.
      if (run.Count() > ShingleSize)
        ForEachShingle(run, [&](size_t pos, uint64_t hash) {
          if (d_->Contains(hash, run, pos)) ++scratch.inner_[k].first;
        });
      const size_t last = run.Count() - ShingleSize;
      shingle_hash::ForEachShingleIn(run, last, last + 1, [&](size_t pos, uint64_t hash) {
        scratch.inner_[k].second = d_->Contains(hash, run, pos);
      });
    }
    scratch.innerSet_ = d_->serial;
    scratch.innerWords_ = fixed.serial_;
  }

  // The inner shingles counted as looked up once; the others looked up here, between them.
  ShingleMatch m;
  const size_t count = wa.Count() - ShingleSize;
  m.shingles = count;
  size_t from = 0;
  auto lookUp = [&](size_t pos, uint64_t hash) {
    if (d_->Contains(hash, wa, pos)) ++m.matched;
  };
  for (const auto& [first, run] : scratch.places_) {
    const size_t words = fixed.runs_[run].Count();
    if (words < ShingleSize || first >= count) continue;
    const size_t end = std::min<size_t>(first + words - ShingleSize + 1, count);  // past the inner ones
    shingle_hash::ForEachShingleIn(wa, from, first, lookUp);
    m.matched += scratch.inner_[run].first + (end == first + words - ShingleSize + 1 && scratch.inner_[run].second);
    from = end;
  }
  shingle_hash::ForEachShingleIn(wa, from, count, lookUp);
  return m;
}

ShingleMatch ShingleSet::MatchWords(const TextWords& wa) const {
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
