// SPDX-License-Identifier: MIT
#pragma once
// The synonym dictionary (base.dic): entries linked one-way to the entries that count as
// their synonyms. Texts are Windows-1251 bytes.

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text/FileIo.h"

// A growable list of int32 values; Count() is always the number of Items.
class TudIntList {
 public:
  std::vector<int32_t> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Clear() { Items.clear(); }
  void Add(int32_t value) { Items.push_back(value); }
  int32_t operator[](int32_t index) const { return Items[static_cast<size_t>(index)]; }
  bool operator==(const TudIntList&) const = default;
};

// One dictionary entry. The id is given by the dictionary (or by the file) and never changes.
// A text of up to 16 bytes, most words, is held in the entry itself. An entry loaded from a
// file views a longer text and its links in the dictionary's blocks; one made here, or changed
// after loading, holds its own (the first change copies what it changes).
// A copy always holds its own bytes, so it may outlive the dictionary it came from; an entry
// moved out of its dictionary keeps viewing the blocks and lasts only as long as the
// dictionary does.
class TudWord {
 public:
  static constexpr size_t kMaxText = 255;
  static constexpr size_t kInlineText = 16;
  static constexpr int32_t kNoMorphology = 0;

  TudWord() = default;
  explicit TudWord(std::string_view text, int32_t morphology = kNoMorphology) : Morphology(morphology) {
    SetText(text);
  }
  TudWord(const TudWord& other);
  TudWord(TudWord&& other) noexcept;
  TudWord& operator=(const TudWord& other);
  TudWord& operator=(TudWord&& other) noexcept;
  // Inline: a loaded entry owns nothing, and a dictionary's entries go by the thousand.
  ~TudWord() {
    if (ownsText_ || ownsLinks_) FreeOwned();
  }

  // An entry carrying its id already, as the file reader makes them.
  static TudWord WithId(int32_t id, std::string_view text, int32_t morphology = kNoMorphology) {
    TudWord w(text, morphology);
    w.id_ = id;
    return w;
  }

  int32_t Id() const { return id_; }
  // Valid until the text is set again, or the entry is moved.
  std::string_view Text() const {
    if (textSize_ <= kInlineText) return {text_, textSize_};
    return {FarText(), textSize_};
  }
  // Keeps the first 255 characters of a longer text.
  void SetText(std::string_view text);

  // Appends the id and returns its index.
  int32_t AddSynonym(int32_t id);
  // Moves the last link into the index and shortens the list, so the order is not kept.
  void RemoveSynonym(int32_t index);
  // The ids of the linked entries; valid until the entry's links change.
  std::span<const int32_t> Synonyms() const { return {links_, linkCount_}; }
  int32_t SynonymCount() const { return static_cast<int32_t>(linkCount_); }
  void SetSynonyms(std::span<const int32_t> ids);

  // The text up to its first apostrophe (the whole text when it has none).
  std::string_view Root() const;

  int32_t Morphology = kNoMorphology;  // 0 none, 1 noun, 2 verb, 3 adjective; others kept as they are

 private:
  friend class TudDictionary;
  // A copy that views what `other` views and holds its own copy of what `other` holds.
  static TudWord Sharing(const TudWord& other);
  // A longer text's address, kept in text_'s bytes.
  const char* FarText() const {
    const char* p;
    std::memcpy(&p, text_, sizeof p);
    return p;
  }
  void SetFarText(const char* p) { std::memcpy(text_, &p, sizeof p); }
  void FreeText();
  void FreeLinks();
  void FreeOwned();
  // Owned links are an int32 array whose first element is the capacity; links_ points behind it.
  void OwnLinks(size_t capacity);

  int32_t id_ = 0;
  int32_t* links_ = nullptr;
  uint32_t linkCount_ = 0;
  uint8_t textSize_ = 0;
  bool ownsText_ = false;  // a longer text of its own
  bool ownsLinks_ = false;
  // The text itself when it fits, else the address of a longer one.
  alignas(8) char text_[kInlineText] = {};
};

// Bytes that never move once handed out, in blocks shared by a dictionary and its copies:
// loaded entries view their texts and links here. Only the owner that wrote a block writes
// behind what it handed out, so a copy starts with no free space of its own.
class TudBlocks {
 public:
  TudBlocks() = default;
  TudBlocks(const TudBlocks& other) : blocks_(other.blocks_) {}
  TudBlocks& operator=(const TudBlocks& other);
  TudBlocks(TudBlocks&& other) noexcept;
  TudBlocks& operator=(TudBlocks&& other) noexcept;

  // n bytes aligned to `align` (a power of two, at most 16), with `slack` more behind them
  // that may be written over until the next Take (so a copy may move whole pieces).
  // `expected` bounds how many bytes more may be asked for soon, sizing a new block.
  char* Take(size_t n, size_t align, size_t slack, uint64_t expected) {
    const size_t pad = (0 - reinterpret_cast<uintptr_t>(at_)) & (align - 1);
    if (left_ < pad + n + slack) return TakeNew(n, slack, expected);
    char* p = at_ + pad;
    at_ = p + n;
    left_ -= pad + n;
    return p;
  }

 private:
  static constexpr size_t kBlock = size_t{1} << 18;
  char* TakeNew(size_t n, size_t slack, uint64_t expected);
  std::vector<std::shared_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  size_t left_ = 0;
};

// The dictionary: an ordered list of entries; an entry's position is its index in the list.
class TudDictionary {
 public:
  static constexpr size_t kHeaderSize = 12;
  static constexpr size_t kRecordSize = 268;  // before the link ids

  TudDictionary() = default;
  // A copy shares the loaded entries' blocks: their bytes never change.
  TudDictionary(const TudDictionary& other);
  TudDictionary& operator=(const TudDictionary& other);
  TudDictionary(TudDictionary&&) = default;
  TudDictionary& operator=(TudDictionary&&) = default;

  int32_t Version() const { return 1; }
  int32_t NextId() const { return nextId_; }
  int32_t Count() const { return static_cast<int32_t>(words_.size()); }

  // Appends the entry and returns its position. With newId the entry's links are emptied and
  // it receives NextId, which then grows by one; without it the entry is taken as it is.
  // An entry moved here from another dictionary still views that one's blocks: pass a copy.
  // Throws AppError, adding nothing, when no new id is left (IdsLeft() is 0).
  int32_t Add(TudWord word, bool newId);
  // How many entries may still get a new id. The last int32 value is never given out, so a
  // file whose NextId or an entry's id reaches it has none left: every new entry would share it.
  int64_t IdsLeft() const { return int64_t{INT32_MAX} - nextId_; }
  // Throws AppError, naming `what` (UTF-8), when fewer than `wanted` new ids are left.
  void CheckIdsLeft(int64_t wanted, const std::string& what) const;
  // Removes the entry at a valid position; links to it in other entries stay.
  void Delete(int32_t position);
  // The entry at a valid position. The reference lasts until the next Add or Delete.
  TudWord& GetWord(int32_t position) { return words_[static_cast<size_t>(position)]; }
  const TudWord& GetWord(int32_t position) const { return words_[static_cast<size_t>(position)]; }
  bool IsPosition(int32_t position) const { return position >= 0 && position < Count(); }

  // The first position whose root, ignoring case, is contained in the query; -1 for none.
  int32_t Find(std::string_view query) const { return FindFrom(0, query); }
  int32_t FindFrom(int32_t start, std::string_view query) const;
  // Appends the text and the position of every matching entry, in position order.
  void FindAll(std::string_view query, std::vector<std::string>& texts, TudIntList& positions) const;
  // The first entry, in position order, with the id; nullptr when none has it.
  const TudWord* FindById(int32_t id) const;
  TudWord* FindById(int32_t id);
  int32_t PositionOfId(int32_t id) const;

  // The texts of the linked entries that exist, in link order, joined by the separator.
  std::string SynonymsText(const TudWord& word, char separator) const;

  // The variants string of a marked entry: its text, then "&" and the text of every linked
  // entry that exists, in link order.
  std::string Variants(const TudWord& word) const;

  // Marks every free-standing occurrence of the entry's text in `text` as a macro
  // (delimiter, the occurrence in its own letter case with every non-word character written
  // as "_", "_" and the position) and returns the variants string: the entry's text and its
  // synonyms joined by "&", or "" when nothing was marked.
  std::string MarkInText(int32_t position, std::string& text, char delimiter) const;

  // Appends the entries of a base.dic file. A missing file loads nothing. A file that cannot
  // be read, is cut short, holds a count that cannot fit, or announces no entries with bytes
  // behind the header throws AppError; the entries read completely before it stay, with the
  // NextId when it was read. NextId ends above every id loaded, whatever the file says.
  void LoadFromFile(const fs::path& path);
  // Parses base.dic bytes as LoadFromFile does; `name` is used in the error message.
  void LoadFromBytes(std::string_view bytes, const fs::path& name);
  // Writes the whole dictionary atomically; throws AppError. The first save over a file that
  // LoadFromFile could not read whole moves that file to DamagedCopyName first, so what was
  // not read is never lost.
  void SaveToFile(const fs::path& path);
  // A file that failed to load and will be moved aside by the first save over it.
  const std::optional<fs::path>& UnreadFile() const { return unreadFile_; }
  // "<file>.damaged", or "<file>.damaged.2", ".3" … when that exists already.
  static fs::path DamagedCopyName(const fs::path& file);
  // The bytes SaveToFile writes.
  std::string ToBytes() const;

 private:
  void IndexId(int32_t id, int32_t position) const;
  int32_t LargestId() const;
  // Raises NextId above `largest`, the largest id of the entries, when there are any.
  void RaiseNextIdPast(int32_t largest);
  template <typename Source>
  void Parse(Source& source, const fs::path& name);
  // How many whole records the rest of the source holds, reading it to its end; 0 when the
  // rest does not end at a record's end.
  template <typename Source>
  static int32_t WholeRecordsLeft(Source& source);

  int32_t nextId_ = 0;
  // Before the entries, which view it: they are destroyed first.
  TudBlocks blocks_;
  std::vector<TudWord> words_;
  std::optional<fs::path> unreadFile_;
  // id -> first position holding it, kept in step with Add; rebuilt on the next lookup after
  // a deletion or a load. Small ids index a table, others a map.
  mutable std::vector<int32_t> dense_;
  mutable std::unordered_map<int32_t, int32_t> sparse_;
  mutable bool byIdStale_ = false;
};
