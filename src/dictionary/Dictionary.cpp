/*
 * Keeps dictionary entries in a list, finds them by id or by root, marks their words in a text and
 * stores them in a binary file. Entries refer to their synonyms by id, while searches and marks
 * work with positions, which shift when an entry is deleted. Lookups by id go through an index
 * that a deletion discards and the next lookup rebuilds. Saving and loading share one
 * little-endian record layout, so the writer and the reader must change together.
 */
#include "dictionary/Dictionary.h"

#include <algorithm>
#include <cstring>

#include "text/CodePage.h"
#include "text/Errors.h"

// ---- TudWord ----

void TudWord::SetText(std::string_view text) {
  // A longer text is cut without notice, because a record holds its length in one byte and its
  // text in a fixed block. The lowered root is cached here for FindFrom and must follow every
  // change of the text.
  text_.assign(text.substr(0, std::min(text.size(), kMaxText)));
  lowerRoot_ = cp1251::Lower(Root());
}

int32_t TudWord::AddSynonym(int32_t id) {
  synonyms_.Add(id);
  return synonyms_.Count() - 1;
}

// The last id moves into the gap, so the order of synonyms is not kept. The index must be that of
// an existing synonym.
void TudWord::RemoveSynonym(int32_t index) {
  auto& items = synonyms_.Items;
  items[static_cast<size_t>(index)] = items.back();
  items.pop_back();
}

std::string_view TudWord::Root() const {
  std::string_view t = text_;
  // With no apostrophe find gives npos and the whole text is the root; "ab'c" gives "ab". The view
  // points into text_ and lasts only until that changes.
  return t.substr(0, t.find('\''));
}

// ---- TudDictionary: entries ----

int32_t TudDictionary::Add(TudWord word, bool newId) {
  // A new entry gets the next id and starts without synonyms, even if the word passed in had some.
  // Otherwise both are kept, as loading needs.
  if (newId) {
    word.synonyms_.Clear();
    word.id_ = nextId_++;
  }
  words_.push_back(std::move(word));
  int32_t position = Count() - 1;
  IndexId(words_.back().id_, position);
  return position;
}

// While the index is stale nothing is added: the rebuild goes through all the words anyway.
void TudDictionary::IndexId(int32_t id, int32_t position) {
  // try_emplace keeps an earlier position: lookups return the first entry with the id.
  if (!byIdStale_) byId_.try_emplace(id, position);
}

void TudDictionary::Delete(int32_t position) {
  words_.erase(words_.begin() + position);
  // Positions behind it have shifted; rebuild on the next lookup.
  byIdStale_ = true;
  byId_.clear();
}

int32_t TudDictionary::PositionOfId(int32_t id) const {
  // Rebuilt here and not in Delete, so a run of deletions costs one pass over the words at the
  // next lookup.
  if (byIdStale_) {
    byId_.clear();
    byId_.reserve(words_.size());
    for (size_t i = 0; i < words_.size(); ++i) byId_.try_emplace(words_[i].id_, static_cast<int32_t>(i));
    byIdStale_ = false;
  }
  auto it = byId_.find(id);
  return it == byId_.end() ? -1 : it->second;
}

const TudWord* TudDictionary::FindById(int32_t id) const {
  int32_t p = PositionOfId(id);
  // The pointer leads into words_, so an Add or a Delete can leave it dangling or on another
  // entry.
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

TudWord* TudDictionary::FindById(int32_t id) {
  int32_t p = PositionOfId(id);
  return p < 0 ? nullptr : &words_[static_cast<size_t>(p)];
}

// ---- Searching ----

int32_t TudDictionary::FindFrom(int32_t start, std::string_view query) const {
  std::string lower = cp1251::Lower(query);
  for (int32_t p = std::max(start, 0); p < Count(); ++p) {
    const std::string& root = words_[static_cast<size_t>(p)].lowerRoot_;
    // The root is sought inside the query, not the other way round: the root "cat" is found by
    // "Cats". An empty root is skipped because it would match every query.
    if (!root.empty() && lower.find(root) != std::string::npos) return p;
  }
  return -1;
}

void TudDictionary::FindAll(std::string_view query, std::vector<std::string>& texts, TudIntList& positions) const {
  int32_t p = Find(query);
  if (p < 0) return;
  // Positions are replaced but texts are appended to, so the two lists line up only if texts comes
  // in empty. With no match both stay as they were.
  positions.Items.assign(1, p);
  texts.push_back(GetWord(p).Text());
  while ((p = FindFrom(p + 1, query)) >= 0) {
    positions.Add(p);
    texts.push_back(GetWord(p).Text());
  }
}

std::string TudDictionary::SynonymsText(const TudWord& word, char separator) const {
  std::string out;
  bool first = true;
  for (int32_t id : word.Synonyms().Items) {
    const TudWord* other = FindById(id);
    // An id whose entry is gone is passed over and leaves no doubled separator.
    if (!other) continue;
    if (!first) out += separator;
    out += other->Text();
    first = false;
  }
  return out;
}

// ---- Marking in a text ----

namespace {

size_t FindBytes(const std::string& hay, std::string_view needle, size_t from) {
  if (from > hay.size()) return std::string::npos;
  const void* hit = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - hay.data()) : std::string::npos;
}

}  // namespace

// Needs lower to be the lowercase copy of text, byte for byte as long: matches are found in lower,
// and their offsets are used in text. Each insertion is therefore made in both. With delimiter '#'
// and suffix "_5", "a cat" becomes "a #cat_5" for the word "cat".
bool MarkOccurrences(std::string& text, std::string& lower, std::string_view lowerWord, char delimiter,
                     std::string_view suffix) {
  const size_t L = lowerWord.size();
  if (L == 0) return false;
  const std::string lowerSuffix = cp1251::Lower(suffix);
  const char lowerDelimiter = cp1251::Lower(delimiter);
  bool marked = false;
  size_t p = FindBytes(lower, lowerWord, 0);
  while (p != std::string::npos) {
    // A delimiter in front means the word is already marked, so it is not marked twice.
    bool freeStart = p == 0 || (text[p - 1] != delimiter && !IsWordChar(text[p - 1]));
    bool freeEnd = p + L == text.size() || !IsWordChar(text[p + L]);
    if (freeStart && freeEnd) {
      // The suffix goes in before the delimiter, since inserting at p first would shift the end of
      // the word away from p + L.
      text.insert(p + L, suffix);
      lower.insert(p + L, lowerSuffix);
      text.insert(p, 1, delimiter);
      lower.insert(p, 1, lowerDelimiter);
      marked = true;
    }
    // Resuming one character on finds a marked occurrence again, now behind the delimiter,
    // and lets overlapping occurrences be seen.
    p = FindBytes(lower, lowerWord, p + 1);
  }
  return marked;
}

std::string TudDictionary::MarkInText(int32_t position, std::string& text, char delimiter) const {
  const TudWord& word = GetWord(position);
  // A word without synonyms is not marked. An empty result tells the caller that the text is
  // unchanged.
  if (word.Synonyms().Count() < 1 || word.Text().empty()) return {};
  std::string lower = cp1251::Lower(text);
  if (!MarkOccurrences(text, lower, cp1251::Lower(word.Text()), delimiter, "_" + std::to_string(position)))
    return {};
  return Variants(word);
}

std::string TudDictionary::Variants(const TudWord& word) const {
  // The word itself comes first, then its synonyms: "a&b&c".
  std::string variants = word.Text();
  for (int32_t id : word.Synonyms().Items) {
    if (const TudWord* other = FindById(id)) {
      variants += '&';
      variants += other->Text();
    }
  }
  return variants;
}

// ---- base.dic ----

namespace {

void PutInt(std::string& out, int32_t v) {
  // Shifting an unsigned value fixes the byte order whatever the machine: 258 is written as 02 01
  // 00 00.
  uint32_t u = static_cast<uint32_t>(v);
  char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
               static_cast<char>((u >> 24) & 0xFF)};
  out.append(b, 4);
}

int32_t GetInt(std::string_view bytes, size_t at) {
  // Without the cast to unsigned char a byte of 0x80 or more could be sign-extended and spoil the
  // higher bytes. The caller makes sure that four bytes are there.
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
  return static_cast<int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

[[noreturn]] void Damaged(const fs::path& name, const std::string& detail) {
  throw AppError("Файл словаря " + QuotePath(name) + " повреждён: " + detail);
}

}  // namespace

std::string TudDictionary::ToBytes() const {
  size_t size = kHeaderSize;
  for (const TudWord& w : words_) size += kRecordSize + 4 * w.synonyms_.Items.size();
  std::string out;
  out.reserve(size);
  PutInt(out, Version());
  PutInt(out, nextId_);
  PutInt(out, Count());
  for (const TudWord& w : words_) {
    PutInt(out, w.id_);
    // The length byte tells the reader where the text ends inside its padded block.
    out += static_cast<char>(static_cast<unsigned char>(w.text_.size()));
    out += w.text_;
    // The unused rest of the text block is written as zeros.
    out.append(TudWord::kMaxText - w.text_.size(), '\0');
    PutInt(out, w.Morphology);
    PutInt(out, w.synonyms_.Count());
    for (int32_t id : w.synonyms_.Items) PutInt(out, id);
  }
  return out;
}

void TudDictionary::SaveToFile(const fs::path& path) const { WriteFileAtomic(path, ToBytes()); }

void TudDictionary::LoadFromFile(const fs::path& path) {
  std::error_code ec;
  // A missing file is not an error: the dictionary stays as it is.
  if (!fs::exists(path, ec)) return;
  LoadFromBytes(ReadFileBytes(path), path);
}

void TudDictionary::LoadFromBytes(std::string_view bytes, const fs::path& name) {
  size_t at = 0;
  auto left = [&] { return bytes.size() - at; };
  if (left() < 4) Damaged(name, "файл короче заголовка");
  at += 4;  // the format number: any value is accepted
  if (left() < 4) Damaged(name, "файл короче заголовка");
  // Taken from the file as it stands; adding the records below does not advance it.
  nextId_ = GetInt(bytes, at);
  at += 4;
  if (left() < 4) Damaged(name, "файл короче заголовка");
  const int32_t count = GetInt(bytes, at);
  at += 4;
  // The reservation is capped by the number of records the remaining bytes could hold, so a
  // damaged count cannot demand huge memory. Loaded entries go after those already present.
  if (count > 0) words_.reserve(words_.size() + std::min<size_t>(static_cast<size_t>(count), left() / kRecordSize));
  for (int32_t i = 0; i < count; ++i) {
    const std::string record = std::to_string(i + 1);
    if (left() < kRecordSize) Damaged(name, "запись " + record + " обрывается");
    const int32_t id = GetInt(bytes, at);
    // A record has the id at 0, the length at 4, the text block from 5 to 259, the morphology at
    // 260 and the synonym count at 264. A length byte is at most 255, so the text cannot run past
    // its block.
    const size_t length = static_cast<unsigned char>(bytes[at + 4]);
    TudWord word = TudWord::WithId(id, bytes.substr(at + 5, length), GetInt(bytes, at + 260));
    const int32_t links = GetInt(bytes, at + 264);
    at += kRecordSize;
    if (links > 0) {
      // Checked before anything is allocated: a count the file cannot hold is damage.
      if (left() / 4 < static_cast<size_t>(links))
        Damaged(name, "в записи " + record + " синонимов больше, чем помещается в файле");
      std::vector<int32_t> ids(static_cast<size_t>(links));
      for (auto& v : ids) {
        v = GetInt(bytes, at);
        at += 4;
      }
      word.SetSynonyms(std::move(ids));
    }
    // Passing false keeps the stored id and the synonyms just set.
    Add(std::move(word), false);
  }
}
