#include "core/similarity/ShingleIndex.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/similarity/ShingleHash.h"

namespace {

// A text of up to ShingleSize words has one shingle of another form, which equals only the
// same form: its key starts with a byte no long shingle holds.
constexpr char kShortMark = '\r';

uint64_t KeyHash(std::string_view key) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

size_t SlotIndex(uint64_t hash, size_t mask) { return static_cast<size_t>((hash * shingle_hash::kP) >> 20) & mask; }

}  // namespace

ShingleIndex::ShingleIndex() { Clear(); }
ShingleIndex::~ShingleIndex() = default;

void ShingleIndex::Clear() {
  slots_.assign(1024, Slot{0, kNone});
  used_ = 0;
  keys_.clear();
  keyStart_.assign(1, 0);
  classOf_.clear();
  classes_.clear();
  texts_ = 0;
  count_.clear();
  constant_ = 0;
  shingles_ = 1;
  perClass_.clear();
  target_.clear();
  mark_.clear();
}

template <class F>
void ShingleIndex::ForEachKey(F f) {
  if (a_.Count() <= ShingleSize) {
    shortKey_.assign(1, kShortMark);
    shortKey_.append(a_.chars);
    f(KeyHash(shortKey_), std::string_view(shortKey_));
    return;
  }
  shingle_hash::ForEachShingle(a_, [&](size_t pos, uint64_t hash) { f(hash, a_.Run(pos, ShingleSize)); });
}

uint32_t ShingleIndex::Find(uint64_t hash, std::string_view key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = SlotIndex(hash, mask);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.id == kNone) return kNone;
    if (s.hash == hash &&
        std::string_view(keys_).substr(keyStart_[s.id], keyStart_[s.id + 1] - keyStart_[s.id]) == key)
      return s.id;
  }
}

uint32_t ShingleIndex::Insert(uint64_t hash, std::string_view key) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = SlotIndex(hash, mask);; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.id == kNone) {
      s = Slot{hash, static_cast<uint32_t>(classOf_.size())};
      keys_.append(key);
      keyStart_.push_back(keys_.size());
      classOf_.push_back(kNone);
      mark_.push_back(0);
      ++used_;
      return s.id;
    }
    if (s.hash == hash &&
        std::string_view(keys_).substr(keyStart_[s.id], keyStart_[s.id + 1] - keyStart_[s.id]) == key)
      return s.id;
  }
}

void ShingleIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, kNone});
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.id == kNone) continue;
    size_t i = SlotIndex(s.hash, mask);
    while (slots_[i].id != kNone) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void ShingleIndex::Gather(const TextWords& a) {
  a_.chars = a.chars;
  a_.start = a.start;
  a_.hash = a.hash;
  shingles_ = a_.Count() <= ShingleSize ? 1 : a_.Count() - ShingleSize;
  constant_ = 0;
  touched_.clear();
  perClass_.resize(classes_.size(), 0);
  ForEachKey([&](uint64_t hash, std::string_view key) {
    const uint32_t id = Find(hash, key);
    if (id == kNone) return;
    const uint32_t c = classOf_[id];
    if (perClass_[c]++ == 0) touched_.push_back(c);
  });
}

void ShingleIndex::Measure(const TextWords& a) {
  Gather(a);
  count_.assign(texts_, 0);
  uint32_t* const count = count_.data();
  for (uint32_t c : touched_) {
    const uint32_t weight = std::exchange(perClass_[c], 0);
    const std::vector<uint32_t>& texts = classes_[c].texts;
    if (texts.size() == texts_) {
      constant_ += weight;
    } else {
      for (uint32_t t : texts) count[t] += weight;
    }
  }
  best_ = count_.empty() ? 0 : *std::max_element(count_.begin(), count_.end());
}

void ShingleIndex::AddMeasured() {
  const uint32_t text = static_cast<uint32_t>(texts_++);
  // A's distinct shingles, each once.
  ids_.clear();
  if (++markRound_ == 0) {
    std::fill(mark_.begin(), mark_.end(), 0);
    markRound_ = 1;
  }
  ForEachKey([&](uint64_t hash, std::string_view key) {
    const uint32_t id = Insert(hash, key);
    if (mark_[id] == markRound_) return;
    mark_[id] = markRound_;
    ids_.push_back(id);
  });
  // Shingles seen for the first time make a class of their own; a class A has every shingle of
  // gains A; one A has part of splits, and the part A has becomes a class with A added.
  perClass_.resize(classes_.size(), 0);
  target_.resize(classes_.size(), kNone);
  touched_.clear();
  uint32_t fresh = kNone;
  for (uint32_t id : ids_) {
    const uint32_t c = classOf_[id];
    if (c == kNone) {
      if (fresh == kNone) {
        fresh = static_cast<uint32_t>(classes_.size());
        classes_.push_back(Class{{text}, 0});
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
      classes_[c].texts.push_back(text);
      target_[c] = c;
    } else {
      target_[c] = static_cast<uint32_t>(classes_.size());
      Class split{classes_[c].texts, part};
      split.texts.push_back(text);
      classes_[c].members -= part;
      classes_.push_back(std::move(split));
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
}
