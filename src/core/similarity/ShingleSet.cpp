// SPDX-License-Identifier: MIT
#include "core/similarity/ShingleSet.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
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

void ReadTextWords(std::string_view text, bool dropStopWords, bool lemmatize, TextWords& out, std::string& scratch) {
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

namespace {

// Appends words [from, to) of `words` to `out`, with their hashes.
void AppendRange(const TextWords& words, size_t from, size_t to, TextWords& out) {
  if (from >= to) return;
  const uint32_t offset = static_cast<uint32_t>(out.chars.size());
  const uint32_t first = words.start[from];
  out.chars.append(words.chars, first, words.start[to] - first);
  for (size_t i = from; i < to; ++i) out.start.push_back(words.start[i] - first + offset);
  out.hash.insert(out.hash.end(), words.hash.begin() + static_cast<std::ptrdiff_t>(from),
                  words.hash.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

struct ShingleScratch::Groups {
  struct Count {
    uint32_t words;    // the words of the group's stretches and of the short runs between them
    uint32_t matched;  // its shingles found in the set
  };
  struct Entry {
    uint64_t hash;
    uint32_t key;     // where its key starts in keys
    uint32_t length;  // and its length
    Count count;
    bool numbers;  // the key is the group's fills' numbers, not its text
  };
  // The counts kept for the group that starts at each stretch, in the order kept; a group
  // whose stretches seldom come back (a list that sets the count) stops being kept.
  struct Group {
    std::vector<Entry> entries;
    uint32_t found = 0;  // texts that found their count kept
  };
  std::vector<Group> groups;
  std::string keys;
  static constexpr size_t kMaxPerGroup = 512;
  static constexpr size_t kMaxBytes = size_t{4} << 20;
  std::string key;
  TextWords local;
  std::vector<std::string_view> pieces;
  // Every kept entry by its group and hash, so that finding one costs the same however many
  // its group keeps: open addressing, at most half full.
  struct Slot {
    uint64_t hash;
    uint32_t group;
    uint32_t entry;  // kNone: empty
  };
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  std::vector<Slot> table;
  size_t kept = 0;

  static uint64_t Mixed(size_t group, uint64_t hash) { return (hash + group * 0x9e3779b97f4a7c15ull) * kP; }
  size_t Mask() const { return table.size() - 1; }

  void Clear() {
    groups.clear();
    keys.clear();
    table.clear();
    kept = 0;
  }
  const Count* Find(size_t group, uint64_t hash, bool numbers) const {
    if (group >= groups.size() || table.empty()) return nullptr;
    const std::vector<Entry>& entries = groups[group].entries;
    for (size_t i = (Mixed(group, hash) >> 32) & Mask();; i = (i + 1) & Mask()) {
      const Slot& s = table[i];
      if (s.entry == kNone) return nullptr;
      if (s.hash != hash || s.group != group) continue;
      const Entry& e = entries[s.entry];
      if (e.length == key.size() && e.numbers == numbers &&
          std::memcmp(keys.data() + e.key, key.data(), key.size()) == 0)
        return &e.count;
    }
  }
  void Place(uint64_t hash, uint32_t group, uint32_t entry) {
    for (size_t i = (Mixed(group, hash) >> 32) & Mask();; i = (i + 1) & Mask())
      if (table[i].entry == kNone) {
        table[i] = Slot{hash, group, entry};
        return;
      }
  }
  void Keep(size_t group, uint64_t hash, Count count, bool numbers) {
    if (group >= groups.size()) groups.resize(group + 1);
    Group& g = groups[group];
    if (g.entries.size() >= kMaxPerGroup || keys.size() + key.size() > kMaxBytes) return;
    // Past its first entries, a group is kept while as many texts found their count as not.
    if (g.entries.size() >= 64 && g.found < g.entries.size()) return;
    g.entries.push_back(
        Entry{hash, static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(key.size()), count, numbers});
    keys.append(key);
    if (2 * (kept + 1) > table.size()) {
      table.assign(std::max<size_t>(64, 2 * table.size()), Slot{0, 0, kNone});
      for (size_t k = 0; k < groups.size(); ++k)
        for (size_t e = 0; e < groups[k].entries.size(); ++e)
          if (k != group || e + 1 < g.entries.size())
            Place(groups[k].entries[e].hash, static_cast<uint32_t>(k), static_cast<uint32_t>(e));
    }
    Place(hash, static_cast<uint32_t>(group), static_cast<uint32_t>(g.entries.size() - 1));
    ++kept;
  }
};

ShingleScratch::ShingleScratch() : words_(std::make_unique<TextWords>()), groups_(std::make_unique<Groups>()) {}
ShingleScratch::~ShingleScratch() = default;

TemplateWords::TemplateWords(const HtmlTemplate& t, bool dropStopWords, bool lemmatize)
    : serial_(NextSerial()), dropStopWords_(dropStopWords), lemmatize_(lemmatize) {
  runs_.resize(t.FixedRuns());
  for (size_t k = 0; k < runs_.size(); ++k) ReadDisplayedWords(t.FixedRun(k), dropStopWords, lemmatize, runs_[k]);
}

TemplateWords::~TemplateWords() = default;

std::optional<std::span<const int32_t>> TemplateWords::ShownIn(std::span<const HtmlTemplate::Cut> cuts,
                                                               std::span<const int32_t> shown, size_t first,
                                                               size_t last) {
  const size_t from = first == 0 ? 0 : cuts[first - 1].marks;
  const size_t to = last < cuts.size() ? cuts[last].marks : shown.size();
  if (shown.empty() || from > to || to > shown.size()) return std::nullopt;
  const std::span<const int32_t> fills = shown.subspan(from, to - from);
  if (!std::all_of(fills.begin(), fills.end(), [](int32_t k) { return k >= 0; })) return std::nullopt;
  return fills;
}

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

void ShingleSet::CountInner(const TemplateWords& fixed, ShingleScratch& scratch) const {
  if (scratch.innerSet_ == d_->serial && scratch.innerWords_ == fixed.serial_) return;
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
  scratch.groups_->Clear();
  scratch.innerSet_ = d_->serial;
  scratch.innerWords_ = fixed.serial_;
}

ShingleMatch ShingleSet::MatchDisplayed(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts,
                                        const TemplateWords& fixed, ShingleScratch& scratch,
                                        std::span<const int32_t> shown) const {
  if (fixed.dropStopWords_ != dropStopWords_ || fixed.lemmatize_ != lemmatize_)
    throw AppError("Слова шаблона прочитаны с другими настройками");
  if (cuts.empty() || d_->words.Count() <= ShingleSize) return MatchRead(displayed, cuts, fixed, scratch);
  CountInner(fixed, scratch);

  // The text is stretch 0, run of cut 0, stretch 1, ..., the last stretch. A shingle that is
  // not inside a run is counted with the group of the first stretch it starts in or after;
  // a group ends at a run of 9 words or more (or the text's end), so its shingles hold the
  // last 9 words of the run before it at most, its stretches with the short runs between
  // them, and the first 9 words of the run after it: a count that only its stretches' text
  // can change.
  ShingleScratch::Groups& g = *scratch.groups_;
  g.pieces.clear();
  size_t pos = 0;
  for (const HtmlTemplate::Cut& cut : cuts) {
    g.pieces.push_back(displayed.substr(pos, cut.at - pos));
    pos = cut.at;
  }
  g.pieces.push_back(displayed.substr(pos));
  const std::vector<TextWords>& runs = fixed.runs_;
  constexpr size_t kReach = ShingleSize - 1;
  size_t words = 0, matched = 0, lastWords = 0;
  for (const HtmlTemplate::Cut& cut : cuts) {
    words += runs[cut.run].Count();
    if (runs[cut.run].Count() >= ShingleSize) matched += scratch.inner_[cut.run].first + scratch.inner_[cut.run].second;
  }
  fixed.ForEachGroup(cuts, [&](size_t i, size_t j) {
    // The group's text is that of the fills shown in it: their numbers tell it where all are
    // kept, and cost less to compare than the text.
    const std::optional<std::span<const int32_t>> fills = TemplateWords::ShownIn(cuts, shown, i, j);
    const bool numbers = fills.has_value();
    g.key.clear();
    if (numbers) {
      g.key.append(reinterpret_cast<const char*>(fills->data()), fills->size_bytes());
    } else {
      for (size_t p = i; p <= j; ++p) {
        const uint32_t n = static_cast<uint32_t>(g.pieces[p].size());
        g.key.append(reinterpret_cast<const char*>(&n), sizeof n);
        g.key.append(g.pieces[p]);
      }
    }
    const uint64_t hash = std::hash<std::string_view>{}(g.key);
    const bool last = j == cuts.size();
    ShingleScratch::Groups::Count count;
    if (const ShingleScratch::Groups::Count* kept = g.Find(i, hash, numbers)) {
      count = *kept;
      ++g.groups[i].found;
    } else {
      TextWords& local = g.local;
      local.chars.clear();
      local.start.clear();
      local.hash.clear();
      size_t from = 0;
      if (i > 0) {
        const TextWords& before = runs[cuts[i - 1].run];
        AppendRange(before, before.Count() - kReach, before.Count(), local);
        from = kReach;
      }
      for (size_t p = i; p <= j; ++p) {
        AppendWords(g.pieces[p], dropStopWords_, lemmatize_, local);
        if (p < j) AppendRange(runs[cuts[p].run], 0, runs[cuts[p].run].Count(), local);
      }
      count.words = static_cast<uint32_t>(local.start.size() - from);
      for (size_t p = i; p < j; ++p) count.words -= static_cast<uint32_t>(runs[cuts[p].run].Count());
      // Shingles that start in the group; at the text's end, the last one is no shingle of it.
      size_t to = local.start.size();
      if (!last) AppendRange(runs[cuts[j].run], 0, kReach, local);
      local.start.push_back(static_cast<uint32_t>(local.chars.size()));
      if (last) to = local.Count() >= ShingleSize + 1 ? local.Count() - ShingleSize : 0;
      count.matched = 0;
      shingle_hash::ForEachShingleIn(local, 0, to, [&](size_t at, uint64_t hash) {
        if (d_->Contains(hash, local, at)) ++count.matched;
      });
      g.Keep(i, hash, count, numbers);
    }
    words += count.words;
    matched += count.matched;
    if (last) lastWords = count.words;
  });
  if (words <= ShingleSize) return MatchRead(displayed, cuts, fixed, scratch);
  if (lastWords == 0) {
    // The text ends with a run: its last inner shingle is the text's last, which is no shingle.
    const TextWords& end = runs[cuts.back().run];
    if (end.Count() < ShingleSize) return MatchRead(displayed, cuts, fixed, scratch);
    matched -= scratch.inner_[cuts.back().run].second;
  }
  ShingleMatch m;
  m.shingles = words - ShingleSize;
  m.matched = matched;
  return m;
}

ShingleMatch ShingleSet::MatchRead(std::string_view displayed, std::span<const HtmlTemplate::Cut> cuts,
                                   const TemplateWords& fixed, ShingleScratch& scratch) const {
  TextWords& wa = *scratch.words_;
  fixed.Read(displayed, cuts, wa, &scratch.places_, &scratch.stretches_);
  const TextWords& wb = d_->words;
  if (wa.Count() <= ShingleSize || wb.Count() <= ShingleSize) return MatchWords(wa);
  CountInner(fixed, scratch);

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
