#pragma once
// The shingles of many texts B, so that a text A is measured against all of them at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/similarity/ShingleSet.h"
#include "core/similarity/TextWords.h"

// Texts added one by one, each given by its words (as ReadTextWords reads them); Measure
// counts, for every text added, M of CompareTexts with A against it, exactly: shingles are
// told apart by their words, never by a hash alone.
//
// Each distinct shingle belongs to one class, the shingles that every text added so far has
// either all or none of, and each class keeps the texts that have its shingles. A new text
// splits the classes it takes part of. Texts of one template share most of their shingles in
// a few such groups (a variant with the words around it; the fixed text in every text), so
// counting costs the total length of the classes A touches, and a class every text has is
// counted once.

class ShingleIndex {
 public:
  ShingleIndex();
  ~ShingleIndex();
  ShingleIndex(const ShingleIndex&) = delete;
  ShingleIndex& operator=(const ShingleIndex&) = delete;

  void Clear();
  size_t Texts() const { return texts_; }

  // Measures A against every text added; A is kept for AddMeasured.
  void Measure(const TextWords& a);
  // A's match with text k (counted from 0, in the order added).
  ShingleMatch With(size_t k) const { return {constant_ + count_[k], shingles_}; }
  // A's highest match with the texts added; no match at all when there is none.
  ShingleMatch Highest() const { return {texts_ ? constant_ + best_ : 0, shingles_}; }
  // Adds the text measured last.
  void AddMeasured();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    uint64_t hash;
    uint32_t id;
  };
  struct Class {
    std::vector<uint32_t> texts;  // increasing
    uint32_t members = 0;         // shingles in the class
  };

  // Keeps A and gathers the classes of its shingles with their weights: touched_ and
  // perClass_, the classes every text has in constant_.
  void Gather(const TextWords& a);
  // Calls f(hash, words) for every shingle of the kept text A, position by position.
  template <class F>
  void ForEachKey(F f);
  uint32_t Find(uint64_t hash, std::string_view key) const;
  uint32_t Insert(uint64_t hash, std::string_view key);
  void Grow();

  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::string keys_;                  // every distinct shingle's words, back to back
  std::vector<size_t> keyStart_;      // per shingle id, and one more: keys_.size()
  std::vector<uint32_t> classOf_;     // per shingle id
  std::vector<Class> classes_;
  size_t texts_ = 0;

  // The text measured last and its counts.
  TextWords a_;
  std::string shortKey_;
  size_t shingles_ = 1;
  size_t constant_ = 0;           // matches with every text added
  std::vector<uint32_t> count_;   // per text, the rest
  size_t best_ = 0;               // the highest of count_
  // Scratch, per class and per shingle id.
  std::vector<uint32_t> perClass_;
  std::vector<uint32_t> target_;
  std::vector<uint32_t> touched_;
  std::vector<uint32_t> mark_;
  uint32_t markRound_ = 0;
  std::vector<uint32_t> ids_;
};
