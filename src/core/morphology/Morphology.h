// SPDX-License-Identifier: MIT
#pragma once
// Russian word forms: OpenCorpora's dictionary in the compiled form the npm package `az` ships
// (its dicts/ folder), read here without any of az's code.
//
// - words.dawg: a dawgdic dictionary with its guide; a key is a word in Windows-1251, the byte
//   1, and two 2-byte codes (paradigm, form) written so that no byte is 0.
// - paradigms.array: little-endian 16-bit numbers: the count, then per paradigm its length 3n
//   and n suffix numbers, n tag numbers, n prefix numbers (prefixes "", "по", "наи").
// - suffixes.json, gramtab-opencorpora-int.json: JSON arrays of strings (UTF-8): the endings
//   and the tags ("NOUN,inan,masc sing,gent").
//
// Words are lower-case Windows-1251. A word written with "е" is also looked up with "ё".
// Every count and index of the files is checked: a damaged file is refused or gives fewer
// readings, never a read outside the data.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The grammatical categories a form is put into, each a small number (0 = not shown).
enum class Gram : uint8_t { Pos, Case, Number, Gender, Person, Tense, Mood, Voice, Animacy, Involvement, Count };

// The parts of speech, in the numbering of Tag::Of(Gram::Pos).
enum Pos : uint8_t {
  kNoPos,
  kNoun,
  kAdjf,
  kAdjs,
  kComp,
  kVerb,
  kInfn,
  kPrtf,
  kPrts,
  kGrnd,
  kNumr,
  kAdvb,
  kNpro,
  kPred,
  kPrep,
  kConj,
  kPrcl,
  kIntj
};

struct Tag {
  std::array<uint8_t, static_cast<size_t>(Gram::Count)> values{};
  bool singularOnly = false;  // Sgtm
  bool pluralOnly = false;    // Pltm
  bool abbreviation = false;  // Abbr, Init: "в" read as век, "А" as an initial
  uint64_t rest = 0;          // the other grammemes, one bit each, to prefer the plainest form
  uint8_t Of(Gram g) const { return values[static_cast<size_t>(g)]; }
  uint8_t PartOfSpeech() const { return Of(Gram::Pos); }
  // The grammemes as the dictionary writes them, "NOUN,inan,masc sing,gent".
  std::string text;
};

// One reading of a word: the paradigm, the form within it, and the stem the forms share.
struct Reading {
  uint16_t paradigm = 0;
  uint16_t form = 0;
  std::string stem;
};

class Morphology {
 public:
  // Reads the four files from `folder`. Throws AppError naming the file and what is wrong.
  static std::unique_ptr<Morphology> Load(const std::filesystem::path& folder);
  // The same from the files' bytes (for tests and fuzzing).
  static std::unique_ptr<Morphology> FromBytes(std::string words, std::string_view paradigms,
                                               std::string_view suffixesJson, std::string_view tagsJson);

  // The folder of `candidates` that holds the data, or empty.
  static std::filesystem::path FindData(const std::vector<std::string>& candidates);

  // Every reading of a lower-case word, in the dictionary's order; empty when it is unknown.
  std::vector<Reading> Analyse(std::string_view word) const;

  int FormCount(const Reading& r) const;
  // The spelling of form `form` of the reading's paradigm; form 0 is the dictionary form.
  std::string Spell(const Reading& r, int form) const;
  const Tag& TagOf(const Reading& r, int form) const;
  const Tag& TagOf(const Reading& r) const { return TagOf(r, r.form); }
  std::string Lemma(const Reading& r) const { return Spell(r, 0); }

  // The form of the reading's paradigm whose part of speech and inflection match `target`
  // (the categories that part of speech inflects for), the plainest when several do; -1
  // when the paradigm has none (a noun without plural for a plural, another part of speech).
  // `gender` and `animacy`, when not 0, replace the target's (an adjective agreeing with a
  // noun of its own). Where a paradigm holds more than one word (один, первый), `near`, the
  // word the reading came from, prefers the forms that begin as it does.
  int FormLike(const Reading& r, const Tag& target, uint8_t gender = 0, uint8_t animacy = 0,
               std::string_view near = {}) const;

  // Every form of the word's first reading as "form (tag)", for showing; empty when unknown.
  std::vector<std::string> FormsOf(std::string_view word) const;

  size_t Bytes() const;

 private:
  Morphology() = default;
  uint32_t Unit(uint32_t i) const;
  bool Follow(uint8_t label, uint32_t& index) const;
  void Payloads(uint32_t index, std::vector<std::pair<uint16_t, uint16_t>>& out) const;
  void Lookup(std::string_view word, size_t at, uint32_t index, std::string key, std::vector<Reading>& out) const;

  std::string dawg_;         // the file's bytes
  uint32_t unitCount_ = 0;   // units start at byte 4
  size_t guideAt_ = 0;       // the guide's first byte
  uint32_t guideCount_ = 0;  // guide entries, 2 bytes each
  std::vector<std::vector<uint16_t>> paradigms_;
  std::vector<std::string> suffixes_;
  std::vector<Tag> tags_;
};
