// SPDX-License-Identifier: MIT
#pragma once
// The shingles of many texts B, so that a text A is measured against all of them at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/similarity/ShingleSet.h"
#include "core/similarity/TextWords.h"

struct ShingleVectorSteps;

// Texts added one by one, each given by its words (as ReadTextWords reads them); Measure
// finds A's highest M of CompareTexts against the texts added, and With gives its M against
// any one of them, exactly: shingles are told apart by their words, never by a hash alone.
//
// Each distinct shingle belongs to one class, the shingles that every text added so far has
// either all or none of, and each class keeps the texts that have its shingles. A new text
// splits the classes it takes part of. Texts of one template share most of their shingles in
// a few such groups (a variant with the words around it; the fixed text in every text), so
// counting costs at most the total length of the classes A touches, and a class every text
// has is counted once.
//
// A shingle is kept as the numbers of its words (each distinct word is kept once), and the
// shingles a text adds at consecutive positions share their numbers, so a new shingle takes
// some 20 bytes. The index holds itself to a memory budget: adding a text that would take it
// past the budget, or an allocation that fails, throws TextError saying so; the index is of no
// further use then.

class ShingleIndex {
 public:
  static constexpr size_t kDefaultBudget = size_t{1} << 30;

  explicit ShingleIndex(size_t memoryBudget = kDefaultBudget);
  ~ShingleIndex();
  ShingleIndex(const ShingleIndex&) = delete;
  ShingleIndex& operator=(const ShingleIndex&) = delete;

  void Clear();
  size_t Texts() const { return texts_; }
  // The bytes the index holds (its buffers' capacities).
  size_t Bytes() const;

  // Measures A against every text added; A is kept for AddMeasured.
  void Measure(const TextWords& a);
  // Shingle positions [from, to) of A whose shingles `numbers` alone decide in part `part` of a
  // template: every text measured with the same numbers there has the same shingles there, in
  // the same order (a template's fixed run, or a stretch between two with the same variants
  // in it). Once all are in the index their ids are kept, and a text with the same numbers
  // there is not looked up shingle by shingle again.
  struct Known {
    size_t from;
    size_t to;
    uint32_t part;
    std::span<const int32_t> numbers;
  };
  // Measure, taking A's words without a copy (`a` is left with the buffers of the text measured
  // before, for the caller to read the next text into), with the parts of A that numbers
  // decide, in increasing order and apart.
  void Measure(TextWords&& a, std::span<const Known> known = {});
  // Drops the ids kept for Known parts: the numbers will stand for other texts (a new template).
  void ForgetKnown();
  // A's match with text k (counted from 0, in the order added), until A is added.
  ShingleMatch With(size_t k) const;
  // A's highest match with the texts added; no match at all when there is none.
  ShingleMatch Highest() const { return {texts_ ? constant_ + best_ : 0, shingles_}; }
  // Adds the text measured last.
  void AddMeasured();

  // How classes kept as bits are counted: text by text along their lists, or from the bits
  // with the processor's vector registers, 32 texts at a time (AVX-512BW) or 16 (AVX2). The
  // widest the processor has is used; the counts are the same every way, and tests choose
  // each in turn. Choosing one the processor lacks chooses ByText.
  enum class Counting { ByText, Avx2, Avx512 };
  static Counting CountingUsed();
  static void UseCounting(Counting c);

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The first number of a short text's one shingle: this bit and the number of its words.
  static constexpr uint32_t kShortTag = 0x80000000u;
  struct Slot {
    uint32_t tag;  // the high half of the shingle's hash
    uint32_t id;
  };
  struct WordSlot {
    uint64_t hash;
    uint32_t id;
  };
  struct Class {
    std::vector<uint32_t> texts;  // increasing
    uint32_t members = 0;         // shingles in the class
    // Bit t set when text t is in the class, up to the last text in it: kept from when the
    // class holds a 32nd of the texts (and the bits take no more room than the list).
    std::vector<uint64_t> bits;
  };

  void MeasureKept(std::span<const Known> known);
  // Numbers the words of the kept A and gathers the classes of its shingles with their
  // weights: touched_ and perClass_.
  void Gather(std::span<const Known> known);
  // Gather's look-ups of A's shingles at positions [from, to), noting their classes.
  void LookUp(size_t from, size_t to);
  void Take(size_t pos, uint32_t id);
  // The highest count of A's classes' weights over the texts added: best_. Counts of 16 bits
  // where the weights' sum fits them, so that wide registers take twice the texts.
  void FindHighest();
  template <class Count>
  void FindHighestIn(Count* count, bool wide);
  // Text t's count over the classes of order_ from `from` on.
  size_t CountFrom(size_t from, uint32_t t) const;
  bool Has(const Class& c, uint32_t t) const;
  // Adds text t, the last added, to class c, keeping its bits.
  void Join(Class& c, uint32_t t);
  // Numbers the words of A as measured; with `add`, after Measure, gives a number to each new one.
  void Number(bool add);
  // Calls f(hash, key, position) for every shingle of the kept text A at positions [from, to),
  // position by position; key points at its numbers (10, or the short form's one shingle of a
  // short text), nullptr when a word of it has none.
  template <class F>
  void ForEachKey(F f, size_t from = 0, size_t to = SIZE_MAX);
  bool SameKey(uint32_t id, const uint32_t* key) const;
  uint32_t Find(uint64_t hash, const uint32_t* key) const;
  uint32_t Insert(uint64_t hash, const uint32_t* key, size_t pos);
  uint32_t FindWord(uint64_t hash, std::string_view word) const;
  uint32_t InsertWord(uint64_t hash, std::string_view word);
  void Grow();
  void GrowWords();
  // Throws when adding A could take the index past its budget.
  void CheckBudget() const;
  void TrackList(const std::vector<uint32_t>& list, size_t capacityBefore);

  size_t budget_;
  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::vector<uint32_t> numbers_;   // the shingles' word numbers
  std::vector<uint32_t> keyStart_;  // per shingle id, where its numbers start
  std::vector<uint32_t> classOf_;   // per shingle id
  std::vector<Class> classes_;
  size_t listBytes_ = 0;  // the capacities of the classes' lists and bits
  size_t texts_ = 0;
  // Every distinct word once: its letters and where they start, by number.
  std::vector<WordSlot> wordSlots_;
  std::string wordChars_;
  std::vector<uint32_t> wordStart_;

  // The text measured last and its counts.
  TextWords a_;
  std::vector<uint32_t> aNumbers_;  // per word of A, kNone for a word no text added has
  std::vector<uint32_t> shortKey_;
  size_t shingles_ = 1;
  size_t constant_ = 0;  // matches with every text added
  // The classes A takes part of that not every text has, with A's positions in each, cheapest
  // first: the fewest texts for the weight.
  // A class as A's count reads it, with what a look-up of one text needs, so that one costs no
  // visit to the class itself.
  struct Weighted {
    uint32_t cls;
    uint32_t weight;
    uint32_t cost = 0;               // of counting the class for every text: its list's length, or its bits'
    bool wide = false;               // counted from its bits
    bool first = false;              // text 0 is in it
    const uint64_t* bits = nullptr;  // the class's bits, when kept
    size_t words = 0;
  };
  bool Has(const Weighted& w, uint32_t t) const {
    if (w.bits) return t / 64 < w.words && (w.bits[t / 64] >> (t % 64) & 1);
    return t == 0 ? w.first : Has(classes_[w.cls], t);
  }
  // FindHighestIn's count from order_[i] on by the texts' slacks, given the highest count so far;
  // returns the highest count.
  size_t FollowSlacks(const uint16_t* count, size_t i, size_t left, size_t best, size_t next, size_t total,
                      size_t highest);
  // After the first best, another is taken each time a 16th of the total weight more is counted,
  // or a quarter where a pass takes several classes: a best costs a pass to find its text and a
  // look-up in every class left, and a pass cannot span one.
  static constexpr size_t kBestShare = 16, kBestShareInPasses = 4;
  size_t BestShare() const;
  // The slacks are stepped while more of them than a 16th of their blocks of 64 are over the floor.
  static constexpr size_t kSlackFollowed = 16;
  // Text t's count over `classes`.
  size_t CountIn(std::span<const Weighted> classes, uint32_t t) const;
  // Text t's full count, given its count over the classes before `rest`; kept for the next call.
  size_t FullCount(uint32_t t, size_t counted, std::span<const Weighted> rest);
  std::vector<Weighted> order_;
  std::vector<Weighted> heavy_;                // order_ past the first pass, heaviest first
  std::vector<uint32_t> kept_;                 // scratch for FindHighest
  std::vector<Weighted> slackOrder_;           // scratch for FollowSlacks
  std::vector<uint8_t> slack8_;                // per text, padded to blocks of 64
  std::vector<int32_t> slack32_;               // per text followed
  uint32_t fullOf_ = kNone;                    // the text whose full count is full_, for A's count
  size_t full_ = 0;
  std::vector<uint32_t> count_;                // per text, scratch for FindHighest
  std::vector<uint16_t> count16_;              // the same, when 16 bits hold every count
  const ShingleVectorSteps* steps_ = nullptr;  // for A, when its classes are counted with vectors
  size_t best_ = 0;                            // the highest count over the texts added
  size_t unseen_ = 0;                          // A's shingles not in the index
  size_t listGrowth_ = 0;                      // list entries that adding A may add
  size_t bitsGrowth_ = 0;                      // and words of bits
  // Scratch, per class and per shingle id.
  std::vector<uint32_t> perClass_;
  std::vector<uint32_t> target_;
  std::vector<uint32_t> touched_;
  std::vector<uint32_t> mark_;
  uint32_t markRound_ = 0;
  std::vector<uint32_t> ids_;
  std::vector<uint32_t> found_;  // per position of A, its shingle's id when in the index
  // The ids of the shingles of each part and numbers told with Known, once all were in the
  // index: per part, a table of the numbers seen there; the numbers and the ids in knownData_.
  struct KnownSlot {
    uint64_t hash = 0;
    uint32_t at = 0;       // in knownData_: the numbers, then the ids
    uint32_t numbers = 0;  // how many numbers
    uint32_t ids = 0;      // how many ids; 0 for an empty slot
  };
  struct KnownPart {
    std::vector<KnownSlot> slots;
    size_t used = 0;
  };
  std::vector<KnownPart> known_;
  std::vector<uint32_t> knownData_;
  const uint32_t* FindKnown(const Known& k, uint64_t hash) const;
  void KeepKnown(const Known& k, uint64_t hash, const uint32_t* ids);
  size_t KnownBytes() const;
  size_t lastPos_ = 0;    // the position whose shingle was inserted last, in A
  size_t lastStart_ = 0;  // and where its numbers start
};
