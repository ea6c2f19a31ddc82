// SPDX-License-Identifier: MIT
// base.dic: the dictionary's file.
#include "core/dictionary/Dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/text/Errors.h"

namespace {

// Little-endian, whatever the machine's order.
void PutInt(char* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
}

// Out of line: inlined with the length known to be below 256, the compiler makes it a string
// instruction that costs more than the library's copy for the short texts of a dictionary.
[[gnu::noinline]] void CopyBytes(char* out, const char* from, size_t n) { std::memcpy(out, from, n); }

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
  for (const TudWord& w : words_) size += kRecordSize + 4 * w.Synonyms().size();
  // Made of zeros in one go: the unused rest of every text block is written as zeros.
  std::string out(size, '\0');
  char* o = out.data();
  PutInt(o, Version());
  PutInt(o + 4, nextId_);
  PutInt(o + 8, Count());
  o += kHeaderSize;
  for (const TudWord& w : words_) {
    const std::string_view text = w.Text();
    const std::span<const int32_t> links = w.Synonyms();
    PutInt(o, w.id_);
    o[4] = static_cast<char>(static_cast<unsigned char>(text.size()));
    if (!text.empty()) CopyBytes(o + 5, text.data(), text.size());
    PutInt(o + 260, w.Morphology);
    PutInt(o + 264, w.SynonymCount());
    o += kRecordSize;
    if constexpr (std::endian::native == std::endian::little) {
      if (!links.empty()) std::memcpy(o, links.data(), links.size_bytes());
      o += links.size_bytes();
    } else {
      for (int32_t id : links) {
        PutInt(o, id);
        o += 4;
      }
    }
  }
  return out;
}

int32_t TudDictionary::LargestId() const {
  int32_t largest = INT32_MIN;
  for (const TudWord& w : words_) largest = std::max(largest, w.id_);
  return largest;
}

void TudDictionary::RaiseNextIdPast(int32_t largest) {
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
  // load stops at damage. The largest id is followed entry by entry, not found by a second
  // pass over the entries.
  struct PastLoadedIds {
    TudDictionary& d;
    int32_t largest;
    ~PastLoadedIds() { d.RaiseNextIdPast(largest); }
  } pastLoadedIds{*this, LargestId()};
  const char* p = source.Take(4);  // the format number: any value is accepted
  if (!p) Damaged(name, "файл короче заголовка");
  if (!(p = source.Take(4))) Damaged(name, "файл короче заголовка");
  nextId_ = GetInt({p, 4}, 0);
  if (!(p = source.Take(4))) Damaged(name, "файл короче заголовка");
  const int32_t count = GetInt({p, 4}, 0);
  // "No entries" with bytes behind it is not an empty dictionary: some other file, or one
  // whose header was overwritten. Read as empty, the next save would replace it.
  if (count <= 0 && source.Left() > 0)
    Damaged(name, "в заголовке записей " + std::to_string(count) + ", а за ним ещё " + std::to_string(source.Left()) +
                      " байт");
  if (count > 0)
    words_.reserve(words_.size() +
                   static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(count), source.Left() / kRecordSize)));
  for (int32_t i = 0; i < count; ++i) {
    const char* r = source.Take(kRecordSize);
    if (!r) Damaged(name, "запись " + std::to_string(i + 1) + " обрывается");
    const std::string_view record(r, kRecordSize);
    const size_t length = static_cast<unsigned char>(record[4]);
    const int32_t links = GetInt(record, 264);
    int32_t* ids = nullptr;
    if (links > 0) {
      // Checked before anything is allocated: a count the file cannot hold is damage.
      if (source.Left() / 4 < static_cast<uint64_t>(links))
        Damaged(name, "в записи " + std::to_string(i + 1) + " синонимов больше, чем помещается в файле");
      const size_t bytes = static_cast<size_t>(links) * 4;
      ids = reinterpret_cast<int32_t*>(blocks_.Take(bytes, alignof(int32_t), 0, source.Left()));
      if (!source.CopyTo(reinterpret_cast<char*>(ids), bytes))
        Damaged(name, "запись " + std::to_string(i + 1) + " обрывается");
      if constexpr (std::endian::native != std::endian::little) {
        for (int32_t* v = ids; v != ids + links; ++v) {
          char b[4];
          std::memcpy(b, v, 4);
          *v = GetInt({b, 4}, 0);
        }
      }
    }
    // Made in place: the entry as the file holds it (Add without a new id), viewing the blocks.
    TudWord& word = words_.emplace_back();
    word.id_ = GetInt(record, 0);
    pastLoadedIds.largest = std::max(pastLoadedIds.largest, word.id_);
    // Texts move in whole pieces of 16 bytes, which the record's text block always holds. A
    // longer one goes to the blocks: the record's bytes are the source's, not the entry's.
    static_assert(TudWord::kInlineText == 16);
    constexpr size_t kPiece = 16;
    if (length <= TudWord::kInlineText) {
      std::memcpy(word.text_, r + 5, kPiece);
    } else {
      char* text = blocks_.Take(length, 1, kPiece - 1, source.Left() + kPiece);
      for (size_t k = 0; k < length; k += kPiece) std::memcpy(text + k, r + 5 + k, kPiece);
      word.SetFarText(text);
    }
    word.textSize_ = static_cast<uint8_t>(length);
    word.Morphology = GetInt(record, 260);
    word.links_ = ids;
    word.linkCount_ = static_cast<uint32_t>(std::max(links, 0));
  }
  // Whole records behind the counted ones mean a count that was lowered, not padding: loaded
  // as the count says, the next save would drop them.
  if (const int32_t more = WholeRecordsLeft(source); more > 0)
    Damaged(name, "в заголовке записей " + std::to_string(std::max(count, 0)) + ", а за ними в файле ещё " +
                      std::to_string(more) + " целых записей");
}

template <typename Source>
int32_t TudDictionary::WholeRecordsLeft(Source& source) {
  int32_t records = 0;
  while (source.Left() >= kRecordSize) {
    const char* r = source.Take(kRecordSize);
    if (!r) return 0;
    const int32_t links = GetInt({r, kRecordSize}, 264);
    uint64_t skip = links > 0 ? 4 * static_cast<uint64_t>(links) : 0;
    if (skip > source.Left()) return 0;
    for (char sink[4096]; skip > 0;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(skip, sizeof sink));
      if (!source.CopyTo(sink, n)) return 0;
      skip -= n;
    }
    if (records < INT32_MAX) ++records;
  }
  // Bytes that end inside a record are no record: what lies behind the last one is ignored.
  return source.Left() == 0 ? records : 0;
}
