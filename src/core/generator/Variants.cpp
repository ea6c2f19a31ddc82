// SPDX-License-Identifier: MIT
#include "core/generator/Variants.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"

namespace {

constexpr size_t kFieldMax = 255;

struct VariantSource {
  std::string text;           // the variants string as it is split when no file of that name exists
  fs::path path;              // where to look for a file of variants
  bool inProgramDir = false;  // named with a leading backslash: it must be a file there
};

[[noreturn]] void OutsideProgramDir(const TagEntry& entry) {
  throw AppError("Метка «" + entry.Name + "»: файл вариантов " + QuoteText(entry.Variants) +
                 " лежит вне папки программы. Имя, начинающееся с «\\», называет файл внутри папки программы.");
}

// Whether `path`, its symbolic links resolved as far as it exists, lies inside `folder`.
bool ResolvesInside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto b = base.begin(), r = resolved.begin();
  for (; b != base.end(); ++b, ++r) {
    if (b->empty()) continue;  // the empty last element of a folder ending with '/'
    if (r == resolved.end() || *r != *b) return false;
  }
  return true;
}

VariantSource SourceOf(const TagEntry& entry, std::string_view programDir) {
  const std::string& variants = entry.Variants;
  if (variants.empty() || variants.front() != '\\') return {variants, FsPathFromText(variants)};
  // The program's folder stands for the backslash. The name is cut to 255 characters as a
  // whole, so the part after the folder keeps what fits behind it.
  std::string rest = variants.substr(1);
  const size_t dirChars = utf8::CharCount(programDir);
  std::string text(utf8::CutChars(std::string(programDir) + rest, kFieldMax));
  size_t keep = dirChars < kFieldMax ? kFieldMax - dirChars : 0;
  std::string relative(utf8::CutChars(rest, keep));
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // A doubled backslash must not make the name absolute and leave the program's folder.
  relative.erase(0, relative.find_first_not_of('/'));
  // Nor may "..": a tag file from elsewhere would copy any file of the machine into the texts.
  const fs::path inside = FsPathFromText(relative).lexically_normal();
  if (!inside.empty() && *inside.begin() == "..") OutsideProgramDir(entry);
  fs::path path = fs::path(std::string(programDir)) / inside;
  // Nor may a symbolic link inside it, to /etc say, lead the name out.
  if (!ResolvesInside(path, std::string(programDir))) OutsideProgramDir(entry);
  return {std::move(text), std::move(path), true};
}

// A tag's entry and where its list comes from: a file's lines when `file`, else the text.
struct TagSource {
  TagEntry entry;
  VariantSource source;
  bool file = false;
};

TagSource SourceOfTag(const TagStore& tags, size_t i, std::string_view programDir) {
  TagSource t;  // a line without "|||" parses to an empty entry: one empty variant
  try {
    tags.ParseTag(i, t.entry);
  } catch (const ConversionError& e) {
    throw TagLineError(e.what(), i);
  }
  t.source = SourceOf(t.entry, programDir);
  std::error_code ec;
  const fs::file_status status = t.source.path.empty() ? fs::file_status() : fs::status(t.source.path, ec);
  // A folder's name is split like any text; a FIFO or a device is refused by the reader.
  t.file = fs::exists(status) && !fs::is_directory(status);
  if (!t.file && t.source.inProgramDir) {
    // Split as text, the name would put the program folder's full path into the texts.
    throw AppError("Метка «" + t.entry.Name + "»: файла вариантов " + QuotePath(t.source.path) +
                   (fs::is_directory(status) ? " нет: это папка" : " нет") +
                   ". Имя, начинающееся с «\\», называет файл внутри папки программы: создайте его или "
                   "исправьте имя.");
  }
  return t;
}

// Counts lines as SplitLines splits them, over a text that comes in pieces.
class LineCounter {
 public:
  void Add(std::string_view piece) {
    for (const char c : piece) {
      if (c == '\n' && afterCr_) {  // the LF of a CR LF
        afterCr_ = false;
        continue;
      }
      afterCr_ = c == '\r';
      if (c == '\r' || c == '\n') {
        ++breaks_;
        open_ = false;
      } else {
        open_ = true;
      }
    }
  }
  size_t Lines() const { return breaks_ + (open_ ? 1 : 0); }

 private:
  size_t breaks_ = 0;
  bool open_ = false, afterCr_ = false;
};

// The lines of a variants file as ReadTextFile and SplitLines give them, read in pieces and
// never held: a UTF-8 byte-order mark is no text, and decoding keeps every CR and LF.
size_t CountFileLines(const fs::path& path) {
  uint64_t size = 0;
  const int fd = OpenForReading(path, size);
  std::string buffer(size_t(1) << 20, '\0');
  LineCounter counter;
  bool first = true;
  for (;;) {
    size_t filled = 0;
    while (filled < buffer.size()) {
      const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const int err = errno;
        ::close(fd);
        ThrowReadFailed(path, err);
      }
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    std::string_view piece(buffer.data(), filled);
    if (first && piece.starts_with("\xEF\xBB\xBF")) piece.remove_prefix(3);
    first = false;
    counter.Add(piece);
    if (filled < buffer.size()) break;
  }
  ::close(fd);
  return counter.Lines();
}

// Each variant kept costs a string of its own besides its bytes: a file of short lines takes
// many times its size. A run holds at most this many lines of variants files.
void CheckKeptLines(size_t& kept, size_t lines, const fs::path& file) {
  kept += lines;
  if (kept > kMaxVariantFileLines)
    throw AppError("Файлы вариантов вместе дают больше " + std::to_string(kMaxVariantFileLines) +
                   " строк (превышено на файле " + QuotePath(file) +
                   "): столько вариантов не удержать в памяти. Сократите списки или разделите шаблон.");
}

}  // namespace

std::vector<std::string> SplitVariants(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t amp = text.find('&', start);
    if (amp == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, amp - start));
    start = amp + 1;
  }
}

VariantLists BuildVariantLists(const TagStore& tags, std::string_view programDir) {
  VariantLists result;
  result.lists.reserve(tags.Count());
  result.orders.reserve(tags.Count());
  size_t kept = 0;
  for (size_t i = 0; i < tags.Count(); ++i) {
    TagSource tag = SourceOfTag(tags, i, programDir);
    VariantSource& source = tag.source;
    std::vector<std::string> list;
    if (tag.file) {
      const DecodedText file = ReadTextFile(source.path);
      LineCounter lines;
      lines.Add(file.text);
      CheckKeptLines(kept, lines.Lines(), source.path);  // before a line is kept
      list = SplitLines(file.text);
      if (file.lost > 0) result.notices.push_back(file.LossMessage(source.path.string()));
      result.files.push_back(source.path);
    } else {
      list = SplitVariants(source.text);
    }
    result.textCount = std::max(result.textCount, static_cast<int>(list.size()));
    result.lists.push_back(std::move(list));
    result.orders.push_back(tag.entry.Order);
  }
  return result;
}

VariantListSizes CountVariantLists(const TagStore& tags, std::string_view programDir) {
  VariantListSizes result;
  result.lengths.reserve(tags.Count());
  result.orders.reserve(tags.Count());
  size_t kept = 0;
  for (size_t i = 0; i < tags.Count(); ++i) {
    const TagSource tag = SourceOfTag(tags, i, programDir);
    size_t length = 0;
    if (tag.file) {
      length = CountFileLines(tag.source.path);
      CheckKeptLines(kept, length, tag.source.path);
    } else {
      length = static_cast<size_t>(std::count(tag.source.text.begin(), tag.source.text.end(), '&')) + 1;
    }
    result.textCount = std::max(result.textCount, static_cast<int>(length));
    result.lengths.push_back(length);
    result.orders.push_back(tag.entry.Order);
  }
  return result;
}

std::vector<fs::path> VariantsFiles(const TagStore& tags, std::string_view programDir) {
  std::vector<fs::path> files;
  for (size_t i = 0; i < tags.Count(); ++i) {
    TagSource tag = SourceOfTag(tags, i, programDir);
    if (tag.file) files.push_back(std::move(tag.source.path));
  }
  return files;
}

bool StartsUpper(std::string_view name) { return utf8::StartsUpper(name); }

void AddComparisonForms(VariantLists& lists) {
  lists.compareLists.clear();
  lists.compareLists.reserve(lists.lists.size());
  for (const std::vector<std::string>& list : lists.lists) {
    std::vector<std::string>& forms = lists.compareLists.emplace_back();
    forms.reserve(list.size());
    for (const std::string& v : list) forms.push_back(cp1251::FromUtf8(v));
  }
}
