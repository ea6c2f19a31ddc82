// SPDX-License-Identifier: MIT
#include "core/dictionary/Dictionary.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"

// ---- TudWord ----

TudWord::TudWord(const TudWord& other) : Morphology(other.Morphology), id_(other.id_) {
  // The members still have their defaults here, so the frees inside both setters find nothing
  // owned. The setters copy bytes, which cuts the new entry's ties to the blocks that other may
  // view.
  SetText(other.Text());
  SetSynonyms(other.Synonyms());
}

TudWord::TudWord(TudWord&& other) noexcept
    : Morphology(other.Morphology),
      id_(other.id_),
      links_(std::exchange(other.links_, nullptr)),
      linkCount_(std::exchange(other.linkCount_, 0)),
      textSize_(std::exchange(other.textSize_, 0)),
      ownsText_(std::exchange(other.ownsText_, false)),
      ownsLinks_(std::exchange(other.ownsLinks_, false)) {
  // All 16 bytes are taken, since they hold either the text or the address of a longer one. The
  // source is left with size 0 and no ownership, so its destructor frees nothing.
  std::memcpy(text_, other.text_, sizeof text_);
}

TudWord& TudWord::operator=(const TudWord& other) {
  // The copy is finished before it is moved in, so a failed allocation leaves this entry
  // unchanged.
  if (this != &other) *this = TudWord(other);
  return *this;
}

TudWord& TudWord::operator=(TudWord&& other) noexcept {
  // Without this check a self-move would free the text and links it is about to take over.
  if (this == &other) return *this;
  FreeText();
  FreeLinks();
  Morphology = other.Morphology;
  id_ = other.id_;
  std::memcpy(text_, other.text_, sizeof text_);
  links_ = std::exchange(other.links_, nullptr);
  linkCount_ = std::exchange(other.linkCount_, 0);
  textSize_ = std::exchange(other.textSize_, 0);
  ownsText_ = std::exchange(other.ownsText_, false);
  ownsLinks_ = std::exchange(other.ownsLinks_, false);
  return *this;
}

void TudWord::FreeOwned() {
  FreeText();
  FreeLinks();
}

TudWord TudWord::Sharing(const TudWord& other) {
  TudWord w;
  w.Morphology = other.Morphology;
  w.id_ = other.id_;
  // An unowned text is either inline or a view into the blocks, and copying the raw bytes is right
  // for both. An owned one needs its own allocation, or two entries would free the same address.
  if (other.ownsText_) {
    w.SetText(other.Text());
  } else {
    std::memcpy(w.text_, other.text_, sizeof text_);
    w.textSize_ = other.textSize_;
  }
  if (other.ownsLinks_) {
    w.SetSynonyms(other.Synonyms());
  } else {
    w.links_ = other.links_;
    w.linkCount_ = other.linkCount_;
  }
  return w;
}

void TudWord::FreeText() {
  // The address lives in text_, so this must run before anything overwrites those bytes.
  if (ownsText_) delete[] FarText();
  textSize_ = 0;
  ownsText_ = false;
}

void TudWord::FreeLinks() {
  // The allocation starts one element earlier, at the capacity.
  if (ownsLinks_) delete[](links_ - 1);
  links_ = nullptr;
  linkCount_ = 0;
  ownsLinks_ = false;
}

void TudWord::SetText(std::string_view text) {
  // textSize_ is a single byte, so 255 is the largest length it can hold: 300 bytes are cut to
  // 255. 16 bytes still fit in the entry, 17 go to the heap.
  text = text.substr(0, std::min(text.size(), kMaxText));
  // Copied before the old text is freed or overwritten: the new one may be part of it.
  if (text.size() <= kInlineText) {
    char near[kInlineText];
    std::memcpy(near, text.data(), text.size());
    FreeText();
    std::memcpy(text_, near, text.size());
  } else {
    char* own = new char[text.size()];
    std::memcpy(own, text.data(), text.size());
    FreeText();
    SetFarText(own);
    ownsText_ = true;
  }
  textSize_ = static_cast<uint8_t>(text.size());
}

// The capacity must be at least linkCount_, since all present links are copied. The count is saved
// first because FreeLinks sets it to 0.
void TudWord::OwnLinks(size_t capacity) {
  int32_t* block = new int32_t[capacity + 1];
  block[0] = static_cast<int32_t>(capacity);
  if (linkCount_ > 0) std::memcpy(block + 1, links_, linkCount_ * sizeof(int32_t));
  const uint32_t count = linkCount_;
  FreeLinks();
  links_ = block + 1;
  linkCount_ = count;
  ownsLinks_ = true;
}

void TudWord::SetSynonyms(std::span<const int32_t> ids) {
  if (ids.empty()) {
    FreeLinks();
    return;
  }
  // Copied before the old links are freed: `ids` may view them.
  int32_t* block = new int32_t[ids.size() + 1];
  // Capacity equals the count, so the next AddSynonym has to reallocate.
  block[0] = static_cast<int32_t>(std::min<size_t>(ids.size(), INT32_MAX));
  std::memcpy(block + 1, ids.data(), ids.size() * sizeof(int32_t));
  FreeLinks();
  links_ = block + 1;
  linkCount_ = static_cast<uint32_t>(ids.size());
  ownsLinks_ = true;
}

int32_t TudWord::AddSynonym(int32_t id) {
  // Loaded links are never written: the first link added copies them.
  if (!ownsLinks_ || linkCount_ == static_cast<size_t>(links_[-1]))
    OwnLinks(std::min<size_t>(std::max<size_t>(4, size_t{linkCount_} + linkCount_ / 2 + 1), INT32_MAX));
  links_[linkCount_] = id;
  return static_cast<int32_t>(linkCount_++);
}

void TudWord::RemoveSynonym(int32_t index) {
  // The loaded links stay as they are: the entry takes its own copy first.
  if (!ownsLinks_) OwnLinks(linkCount_);
  // Needs a valid index. Removing index 0 from 5, 8, 9 leaves 9, 8; the capacity stays the same.
  links_[index] = links_[linkCount_ - 1];
  --linkCount_;
}

std::string_view TudWord::Root() const {
  std::string_view t = Text();
  // With no apostrophe find returns npos, and substr then keeps everything. "run'ning" gives
  // "run"; a text that starts with an apostrophe gives an empty root, which FindFrom skips.
  return t.substr(0, t.find('\''));
}

// ---- TudBlocks ----

TudBlocks& TudBlocks::operator=(const TudBlocks& other) {
  blocks_ = other.blocks_;
  // The free tail of the last block belongs to the dictionary that wrote it. Taking over its
  // pointer would let both write the same bytes, so the next Take here starts a new block.
  at_ = nullptr;
  left_ = 0;
  return *this;
}

TudBlocks::TudBlocks(TudBlocks&& other) noexcept
    : blocks_(std::move(other.blocks_)), at_(std::exchange(other.at_, nullptr)), left_(std::exchange(other.left_, 0)) {}

TudBlocks& TudBlocks::operator=(TudBlocks&& other) noexcept {
  blocks_ = std::move(other.blocks_);
  at_ = std::exchange(other.at_, nullptr);
  left_ = std::exchange(other.left_, 0);
  return *this;
}

char* TudBlocks::TakeNew(size_t n, size_t slack, uint64_t expected) {
  // A request of half a block or more gets a block of its own; the free space of the current
  // one stays for the next requests. Blocks start aligned for any `align`.
  if (n >= kBlock / 2) {
    blocks_.emplace_back(new char[n + slack]);
    return blocks_.back().get();
  }
  // With n = 100 and slack = 16, an expected 1000 makes a block of 1000 bytes, 50 is raised to
  // 116, and ten million is cut to 262144. std::clamp requires n + slack to be no more than
  // kBlock.
  const size_t size = static_cast<size_t>(std::clamp<uint64_t>(expected, n + slack, kBlock));
  blocks_.emplace_back(new char[size]);
  at_ = blocks_.back().get() + n;
  // The slack counts as free, so the next Take may hand it out.
  left_ = size - n;
  return blocks_.back().get();
}

// ---- TudDictionary: entries ----

TudDictionary::TudDictionary(const TudDictionary& other)
    : nextId_(other.nextId_),
      blocks_(other.blocks_),
      unreadFile_(other.unreadFile_),
      dense_(other.dense_),
      sparse_(other.sparse_),
      byIdStale_(other.byIdStale_) {
  words_.reserve(other.words_.size());
  // Sharing keeps views into the blocks, which blocks_ above now co-owns; the ordinary copy
  // constructor would duplicate each long text and link list.
  for (const TudWord& w : other.words_) words_.push_back(TudWord::Sharing(w));
}

TudDictionary& TudDictionary::operator=(const TudDictionary& other) {
  if (this != &other) *this = TudDictionary(other);
  return *this;
}

int32_t TudDictionary::Add(TudWord word, bool newId) {
  if (newId) {
    // Checked before anything changes, so a throw leaves the dictionary as it was.
    CheckIdsLeft(1, "Запись «" + cp1251::ToUtf8(word.Text()) + "»");
    word.FreeLinks();
    word.id_ = nextId_++;
  }
  words_.push_back(std::move(word));
  int32_t position = Count() - 1;
  // Runs after the append because IndexId sizes its table by words_.size().
  IndexId(words_.back().id_, position);
  return position;
}

void TudDictionary::CheckIdsLeft(int64_t wanted, const std::string& what) const {
  if (IdsLeft() >= wanted) return;
  throw AppError(what + " не добавлена: в словаре не осталось свободных номеров записей (следующий номер — " +
                 std::to_string(nextId_) +
                 ", а наибольший возможный 2147483647 не выдаётся). Новая запись "
                 "получила бы номер, который уже есть, и ссылки на синонимы указывали бы не на то слово.");
}

void TudDictionary::IndexId(int32_t id, int32_t position) const {
  // The index is going to be rebuilt from all entries anyway.
  if (byIdStale_) return;
  // Keeps an earlier position: lookups return the first entry with the id.
  if (id >= 0 && static_cast<size_t>(id) < dense_.size()) {
    // An id that went to the map before the table grew over it stays there.
    if (dense_[static_cast<size_t>(id)] < 0 && !sparse_.count(id)) dense_[static_cast<size_t>(id)] = position;
  } else if (id >= 0 && static_cast<size_t>(id) < 2 * words_.size() + 1024 && !sparse_.count(id)) {
    // The table grows past the id by half the entry count, so that rising ids do not resize it
    // each time. With 10 entries the limit is 1044: id 500 grows an empty table to 506 slots,
    // while id 5000 goes to the map.
    dense_.resize(static_cast<size_t>(id) + 1 + words_.size() / 2, -1);
    dense_[static_cast<size_t>(id)] = position;
  } else {
    sparse_.try_emplace(id, position);
  }
}

void TudDictionary::Delete(int32_t position) {
  // The position must be valid. Because the rebuild waits for a lookup, several deletions in a row
  // cost only one.
  words_.erase(words_.begin() + position);
  // Positions behind it have shifted; rebuild on the next lookup.
  byIdStale_ = true;
}

int32_t TudDictionary::PositionOfId(int32_t id) const {
  if (byIdStale_) {
    // Ids are mostly 0 to NextId - 1: a plain table holds those, a map the rest.
    dense_.assign(std::min<size_t>(static_cast<size_t>(std::max(nextId_, 0)), 2 * words_.size() + 1024), -1);
    sparse_.clear();
    // Must be cleared before the loop, since IndexId returns at once while it is set.
    byIdStale_ = false;
    for (size_t i = 0; i < words_.size(); ++i) IndexId(words_[i].id_, static_cast<int32_t>(i));
  }
  if (id >= 0 && static_cast<size_t>(id) < dense_.size() && dense_[static_cast<size_t>(id)] >= 0)
    return dense_[static_cast<size_t>(id)];
  // An empty table slot does not prove that the id is absent: it may have gone to the map before
  // the table grew over it.
  auto it = sparse_.find(id);
  return it == sparse_.end() ? -1 : it->second;
}

const TudWord* TudDictionary::FindById(int32_t id) const {
  int32_t p = PositionOfId(id);
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

TudWord* TudDictionary::FindById(int32_t id) {
  int32_t p = PositionOfId(id);
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

// ---- Searching ----

int32_t TudDictionary::FindFrom(int32_t start, std::string_view query) const {
  const auto& lower = cp1251::LowerBytes();
  std::string q(query);
  for (char& c : q) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
  // Each root is lowered into a buffer on the stack: no allocation per entry.
  char root[TudWord::kMaxText];
  for (int32_t p = std::max(start, 0); p < Count(); ++p) {
    const std::string_view r = words_[static_cast<size_t>(p)].Root();
    // An empty root would be found in every query, and a root longer than the query cannot be
    // inside it.
    if (r.empty() || r.size() > q.size()) continue;
    for (size_t i = 0; i < r.size(); ++i) root[i] = static_cast<char>(lower[static_cast<unsigned char>(r[i])]);
    // A plain byte search, so the root may lie anywhere in the query: root "run" matches "Running"
    // and also "overrun".
    if (::memmem(q.data(), q.size(), root, r.size())) return p;
  }
  return -1;
}

void TudDictionary::FindAll(std::string_view query, std::vector<std::string>& texts, TudIntList& positions) const {
  int32_t p = Find(query);
  if (p < 0) return;
  // The positions start over with the first match, while texts keeps what it already held. With no
  // match neither is touched.
  positions.Items.assign(1, p);
  texts.emplace_back(GetWord(p).Text());
  while ((p = FindFrom(p + 1, query)) >= 0) {
    positions.Add(p);
    texts.emplace_back(GetWord(p).Text());
  }
}

std::string TudDictionary::SynonymsText(const TudWord& word, char separator) const {
  std::string out;
  bool first = true;
  for (int32_t id : word.Synonyms()) {
    const TudWord* other = FindById(id);
    // Delete leaves links to the removed entry in place, so an id may lead nowhere. If links 4, 9,
    // 7 have lost entry 9, the texts of 4 and 7 are joined by one separator.
    if (!other) continue;
    if (!first) out += separator;
    out += other->Text();
    first = false;
  }
  return out;
}
