#include "core/dictionary/Dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"

// ---- TudWord ----

void TudWord::SetText(std::string_view text) {
  text_.assign(text.substr(0, std::min(text.size(), kMaxText)));
}

int32_t TudWord::AddSynonym(int32_t id) {
  synonyms_.Add(id);
  return synonyms_.Count() - 1;
}

void TudWord::RemoveSynonym(int32_t index) {
  auto& items = synonyms_.Items;
  items[static_cast<size_t>(index)] = items.back();
  items.pop_back();
}

std::string_view TudWord::Root() const {
  std::string_view t = text_;
  return t.substr(0, t.find('\''));
}

// ---- TudDictionary: entries ----

int32_t TudDictionary::Add(TudWord word, bool newId) {
  if (newId) {
    word.synonyms_.Clear();
    // A file can set NextId to the last id there is; it is not stepped past it.
    word.id_ = nextId_;
    if (nextId_ < INT32_MAX) ++nextId_;
  }
  words_.push_back(std::move(word));
  int32_t position = Count() - 1;
  IndexId(words_.back().id_, position);
  return position;
}

void TudDictionary::IndexId(int32_t id, int32_t position) const {
  if (byIdStale_) return;
  // Keeps an earlier position: lookups return the first entry with the id.
  if (id >= 0 && static_cast<size_t>(id) < dense_.size()) {
    // An id that went to the map before the table grew over it stays there.
    if (dense_[static_cast<size_t>(id)] < 0 && !sparse_.count(id)) dense_[static_cast<size_t>(id)] = position;
  } else if (id >= 0 && static_cast<size_t>(id) < 2 * words_.size() + 1024 && !sparse_.count(id)) {
    dense_.resize(static_cast<size_t>(id) + 1 + words_.size() / 2, -1);
    dense_[static_cast<size_t>(id)] = position;
  } else {
    sparse_.try_emplace(id, position);
  }
}

void TudDictionary::Delete(int32_t position) {
  words_.erase(words_.begin() + position);
  // Positions behind it have shifted; rebuild on the next lookup.
  byIdStale_ = true;
}

int32_t TudDictionary::PositionOfId(int32_t id) const {
  if (byIdStale_) {
    // Ids are mostly 0 to NextId - 1: a plain table holds those, a map the rest.
    dense_.assign(std::min<size_t>(static_cast<size_t>(std::max(nextId_, 0)), 2 * words_.size() + 1024), -1);
    sparse_.clear();
    byIdStale_ = false;
    for (size_t i = 0; i < words_.size(); ++i) IndexId(words_[i].id_, static_cast<int32_t>(i));
  }
  if (id >= 0 && static_cast<size_t>(id) < dense_.size() && dense_[static_cast<size_t>(id)] >= 0)
    return dense_[static_cast<size_t>(id)];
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
    if (r.empty() || r.size() > q.size()) continue;
    for (size_t i = 0; i < r.size(); ++i) root[i] = static_cast<char>(lower[static_cast<unsigned char>(r[i])]);
    if (::memmem(q.data(), q.size(), root, r.size())) return p;
  }
  return -1;
}

void TudDictionary::FindAll(std::string_view query, std::vector<std::string>& texts, TudIntList& positions) const {
  int32_t p = Find(query);
  if (p < 0) return;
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
    if (!other) continue;
    if (!first) out += separator;
    out += other->Text();
    first = false;
  }
  return out;
}

// ---- Marking in a text ----

namespace {

// Rewrites text[at, at + length) in MacroNameForm.
void WriteNameForm(std::string& text, size_t at, size_t length) {
  for (size_t i = at; i < at + length; ++i)
    if (!IsWordChar(text[i])) text[i] = '_';
}

}  // namespace

std::string MacroNameForm(std::string_view text) {
  std::string out(text);
  WriteNameForm(out, 0, out.size());
  return out;
}

std::string SynonymTagName(std::string_view text, int32_t position) {
  return MacroNameForm(text) + "_" + std::to_string(position);
}

bool MarkOccurrences(std::string& text, std::string& lower, std::string_view lowerWord, char delimiter,
                     std::string_view suffix) {
  const size_t L = lowerWord.size();
  if (L == 0) return false;
  const std::string lowerSuffix = cp1251::Lower(suffix);
  const char lowerDelimiter = cp1251::Lower(delimiter);
  bool marked = false;
  size_t p = FindBytes(lower, lowerWord, 0);
  while (p != std::string::npos) {
    bool freeStart = p == 0 || (text[p - 1] != delimiter && !IsWordChar(text[p - 1]));
    bool freeEnd = p + L == text.size() || !IsWordChar(text[p + L]);
    if (freeStart && freeEnd) {
      WriteNameForm(text, p, L);
      WriteNameForm(lower, p, L);
      text.insert(p + L, suffix);
      lower.insert(p + L, lowerSuffix);
      text.insert(p, 1, delimiter);
      lower.insert(p, 1, lowerDelimiter);
      marked = true;
    }
    // Resuming one character on finds a marked occurrence of word characters again, now
    // behind the delimiter, and lets overlapping occurrences be seen.
    p = FindBytes(lower, lowerWord, p + 1);
  }
  return marked;
}

std::string TudDictionary::MarkInText(int32_t position, std::string& text, char delimiter) const {
  const TudWord& word = GetWord(position);
  if (word.Synonyms().Count() < 1 || word.Text().empty()) return {};
  std::string lower = cp1251::Lower(text);
  if (!MarkOccurrences(text, lower, cp1251::Lower(word.Text()), delimiter, "_" + std::to_string(position)))
    return {};
  return Variants(word);
}

std::string TudDictionary::Variants(const TudWord& word) const {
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
  uint32_t u = static_cast<uint32_t>(v);
  char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
               static_cast<char>((u >> 24) & 0xFF)};
  out.append(b, 4);
}

int32_t GetInt(std::string_view bytes, size_t at) {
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

void TudDictionary::RaiseNextIdPastIds() {
  int32_t largest = INT32_MIN;
  for (const TudWord& w : words_) largest = std::max(largest, w.id_);
  if (!words_.empty() && largest >= nextId_) nextId_ = largest < INT32_MAX ? largest + 1 : INT32_MAX;
}

fs::path TudDictionary::DamagedCopyName(const fs::path& file) {
  fs::path kept = file;
  kept += ".damaged";
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(kept, ec)); ++n) {
    kept = file;
    kept += ".damaged." + std::to_string(n);
  }
  return kept;
}

void TudDictionary::SaveToFile(const fs::path& path) {
  if (unreadFile_) {
    // A file that did not load whole still holds what was not read: it is moved aside
    // before anything replaces it, once, by the first save over it.
    const fs::path target = FollowLinks(path);
    std::error_code ec;
    if (fs::equivalent(target, *unreadFile_, ec)) {
      const fs::path kept = DamagedCopyName(target);
      if (::rename(target.c_str(), kept.c_str()) != 0)
        throw AppError("Словарь не сохранён: не удалось сохранить повреждённый файл " + QuotePath(target) + " как " +
                       QuotePath(kept) + ": " + std::strerror(errno));
      unreadFile_.reset();
    } else if (!fs::exists(*unreadFile_, ec)) {
      unreadFile_.reset();
    }
  }
  WriteFileAtomic(path, ToBytes());
}

namespace {

// base.dic bytes held in memory.
class MemorySource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Left() const { return bytes_.size() - at_; }
  // The next n bytes, or nullptr when fewer are left.
  const char* Take(size_t n) {
    if (Left() < n) return nullptr;
    const char* p = bytes_.data() + at_;
    at_ += n;
    return p;
  }
  bool CopyTo(char* out, size_t n) {
    const char* p = Take(n);
    if (p) std::memcpy(out, p, n);
    return p != nullptr;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// base.dic read through a small buffer that stays in the cache: the file is mostly the
// unused rest of the text blocks, and the entries need none of it kept.
class FileSource {
 public:
  explicit FileSource(const fs::path& path) : path_(path), buffer_(kBuffer) { fd_ = OpenForReading(path, left_); }
  ~FileSource() { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  uint64_t Left() const { return left_; }

  // The next n bytes (n at most the buffer's size), or nullptr at the end of the file.
  const char* Take(size_t n) {
    if (end_ - pos_ < n) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      while (end_ < n) {
        size_t got = ReadSome(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0) return nullptr;
        end_ += got;
      }
    }
    const char* p = buffer_.data() + pos_;
    pos_ += n;
    Consumed(n);
    return p;
  }

  // Leaves the buffered bytes where they are, so what Take returned stays readable.
  bool CopyTo(char* out, size_t n) {
    size_t fromBuffer = std::min(n, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, fromBuffer);
    pos_ += fromBuffer;
    Consumed(fromBuffer);
    for (size_t done = fromBuffer; done < n;) {
      size_t got = ReadSome(out + done, n - done);
      if (got == 0) return false;
      done += got;
      Consumed(got);
    }
    return true;
  }

 private:
  static constexpr size_t kBuffer = 1 << 18;

  void Consumed(size_t n) { left_ = n > left_ ? 0 : left_ - n; }

  size_t ReadSome(char* out, size_t n) {
    for (;;) {
      ssize_t r = ::read(fd_, out, n);
      if (r >= 0) return static_cast<size_t>(r);
      if (errno != EINTR) ThrowReadFailed(path_, errno);
    }
  }

  fs::path path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  uint64_t left_ = 0;  // bytes of the file not yet taken, by its size when opened
};

}  // namespace

void TudDictionary::LoadFromFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  try {
    FileSource source(path);
    Parse(source, path);
  } catch (const AppError&) {
    unreadFile_ = FollowLinks(path);
    throw;
  }
}

void TudDictionary::LoadFromBytes(std::string_view bytes, const fs::path& name) {
  MemorySource source(bytes);
  Parse(source, name);
}

template <typename Source>
void TudDictionary::Parse(Source& source, const fs::path& name) {
  // The id index is rebuilt on the next lookup rather than entry by entry.
  byIdStale_ = true;
  // Ids given out after a load must be new whatever NextId the file holds, also when the
  // load stops at damage.
  struct PastLoadedIds {
    TudDictionary& d;
    ~PastLoadedIds() { d.RaiseNextIdPastIds(); }
  } pastLoadedIds{*this};
  const char* p = source.Take(4);  // the format number: any value is accepted
  if (!p) Damaged(name, "файл короче заголовка");
  if (!(p = source.Take(4))) Damaged(name, "файл короче заголовка");
  nextId_ = GetInt({p, 4}, 0);
  if (!(p = source.Take(4))) Damaged(name, "файл короче заголовка");
  const int32_t count = GetInt({p, 4}, 0);
  // "No entries" with bytes behind it is not an empty dictionary: some other file, or one
  // whose header was overwritten. Read as empty, the next save would replace it.
  if (count <= 0 && source.Left() > 0)
    Damaged(name, "в заголовке записей " + std::to_string(count) + ", а за ним ещё " +
                      std::to_string(source.Left()) + " байт");
  if (count > 0)
    words_.reserve(words_.size() + static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(count),
                                                                           source.Left() / kRecordSize)));
  for (int32_t i = 0; i < count; ++i) {
    const char* r = source.Take(kRecordSize);
    if (!r) Damaged(name, "запись " + std::to_string(i + 1) + " обрывается");
    const std::string_view record(r, kRecordSize);
    const size_t length = static_cast<unsigned char>(record[4]);
    const int32_t links = GetInt(record, 264);
    std::vector<int32_t> ids;
    if (links > 0) {
      // Checked before anything is allocated: a count the file cannot hold is damage.
      if (source.Left() / 4 < static_cast<uint64_t>(links))
        Damaged(name, "в записи " + std::to_string(i + 1) + " синонимов больше, чем помещается в файле");
      ids.resize(static_cast<size_t>(links));
      if (!source.CopyTo(reinterpret_cast<char*>(ids.data()), ids.size() * 4))
        Damaged(name, "запись " + std::to_string(i + 1) + " обрывается");
      if constexpr (std::endian::native != std::endian::little) {
        for (auto& v : ids) {
          char b[4];
          std::memcpy(b, &v, 4);
          v = GetInt({b, 4}, 0);
        }
      }
    }
    // Made in place: the entry as the file holds it (Add without a new id).
    TudWord& word = words_.emplace_back();
    word.id_ = GetInt(record, 0);
    word.text_.assign(record.substr(5, length));
    word.Morphology = GetInt(record, 260);
    word.synonyms_.Items = std::move(ids);
  }
}
