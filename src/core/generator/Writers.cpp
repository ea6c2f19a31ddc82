// SPDX-License-Identifier: MIT
#include "core/generator/Writers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

size_t TotalSize(std::initializer_list<std::string_view> pieces) {
  size_t n = 0;
  for (std::string_view p : pieces) n += p.size();
  return n;
}

enum class RunFile { None, Text, Html, Combined };

struct RunName {
  RunFile kind = RunFile::None;
  int64_t n = -1;  // the text's index, for Text and Html
};

RunName ParseRunName(std::string_view name) {
  if (name == kCombinedFileName) return {RunFile::Combined, -1};
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 10) return {};
  const std::string_view digits = name.substr(0, dot), ext = name.substr(dot);
  if (ext != ".txt" && ext != ".html") return {};
  if (digits.size() > 1 && digits[0] == '0') return {};
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {};
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) return {};
  return {ext == ".txt" ? RunFile::Text : RunFile::Html, n};
}

bool Touches(const OutputPlan& plan, const RunName& r) {
  if (r.kind == RunFile::None) return false;
  if (plan.clear) return true;
  switch (plan.format) {
    case OutputFormat::Html: return r.kind == RunFile::Html && r.n < plan.textCount;
    case OutputFormat::Combined: return r.kind == RunFile::Combined;
    case OutputFormat::Texts: break;
  }
  return r.kind == RunFile::Text && r.n < plan.textCount;
}

// The entries of a folder opened as `dir`, read without disturbing that descriptor. `f` may
// throw.
template <typename F>
void ForEachEntry(int dir, F&& f) {
  int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(fd), ::closedir);
  if (!d) {
    ::close(fd);
    return;
  }
  while (dirent* e = ::readdir(d.get())) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") f(e->d_name);
  }
}

// Deletes what runs write, keeping what nobody may write to.
void ClearRunFiles(int dir) {
  ForEachEntry(dir, [dir](const char* name) {
    if (!IsRunFileName(name)) return;
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(st.st_mode)) return;
    // A file nobody may write to counts as read-only and is kept, like a subfolder.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return;
    ::unlinkat(dir, name, 0);
  });
}

// The chain of symbolic links at `path` followed to its end, each link owned by `owner`;
// nullopt, with `foreign` set to the first link owned by someone else, when one is not.
std::optional<std::string> FollowOwnLinks(std::string path, uid_t owner, std::string& foreign) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (st.st_uid != owner) {
      foreign = path;
      return std::nullopt;
    }
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return path;
    target.resize(static_cast<size_t>(n));
    if (target.empty() || target[0] != '/') target = path.substr(0, path.rfind('/') + 1) + target;
    path = std::move(target);
  }
  return path;  // a chain that loops: opening it fails with the system's reason
}

// Whether writing `bytes` more at `size` passes the process's file-size limit. Such a write
// would stop at the limit and the next one kill the program in the middle of a text.
bool PastSizeLimit(uint64_t size, uint64_t bytes) {
  rlimit lim{};
  return ::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && size + bytes > lim.rlim_cur;
}

}  // namespace

bool IsRunFileName(std::string_view name) { return ParseRunName(name).kind != RunFile::None; }

namespace {
// Whether the Windows-1251 form of the text lost nothing: each character the code page lacks
// is one more "?" there than in the text.
bool FormKeepsAll(std::string_view text, std::string_view form) {
  if (form.find('?') == std::string_view::npos) return true;  // most texts: one quick search
  return std::count(text.begin(), text.end(), '?') == std::count(form.begin(), form.end(), '?');
}

size_t CountLineBreaks(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++n;
  return n;
}
}  // namespace

std::string TextFileName(OutputFormat format, int n) {
  switch (format) {
    case OutputFormat::Combined: return std::string(kCombinedFileName);
    case OutputFormat::Html: return std::to_string(n) + ".html";
    case OutputFormat::Texts: break;
  }
  return std::to_string(n) + ".txt";
}

OutputFormat OutputFormatOf(bool saveHtml, bool saveOneFile) {
  return saveHtml ? OutputFormat::Html : saveOneFile ? OutputFormat::Combined : OutputFormat::Texts;
}

// ---- RunOutput ----

RunOutput::RunOutput(const fs::path& folder, TextEncoding encoding)
    : folder_(folder.native()), encoding_(encoding), combinedEncoding_(encoding) {
  if (folder_.empty()) folder_ = "./";
  if (folder_.back() != '/') folder_ += '/';
  if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST)
    throw AppError("Не удалось создать каталог " + QuotePath(folder_) + ": " + std::strerror(errno));
  dir_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) throw AppError("Не удалось открыть каталог " + QuotePath(folder_) + ": " + std::strerror(errno));
  // A file system without locks is written without one.
  if (::flock(dir_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(dir_);
    throw AppError("Каталог " + QuotePath(folder_) +
                   " занят: в него сейчас пишет другое размножение статей. Дождитесь его окончания или выберите "
                   "другой каталог.");
  }
  files_ = std::make_unique<AtomicFolder>(dir_, /*allowUnnamed=*/true);
}

RunOutput::~RunOutput() {
  if (combined_ >= 0) ::close(combined_);
  ::close(dir_);
}

std::string RunOutput::PathOf(std::string_view name) const { return folder_ + std::string(name); }

void RunOutput::Failed(std::string_view name, int err) const { ThrowWriteFailed(PathOf(name), err); }

void RunOutput::RemoveLeftovers() {
  // Under the lock no other run writes here: every temporary file of a run's name is left.
  ForEachEntry(dir_, [this](const char* name) {
    std::optional<std::string_view> target = TemporaryFileTarget(name);
    if (target && IsRunFileName(*target)) ::unlinkat(dir_, name, 0);
  });
}

void RunOutput::RefuseOwnInputs(const OutputPlan& plan, const std::vector<fs::path>& inputs) const {
  struct Input {
    dev_t dev;
    ino_t ino;
    const fs::path* path;
  };
  std::vector<Input> ids;
  for (const fs::path& p : inputs) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) ids.push_back({st.st_dev, st.st_ino, &p});
  }
  if (ids.empty()) return;
  ForEachEntry(dir_, [&](const char* name) {
    const RunName run = ParseRunName(name);
    if (!Touches(plan, run)) return;
    // The entry itself: a link in its place is replaced, the file it leads to is not
    // touched; only the combined file, appended to in place, is written through its link.
    const bool followed = run.kind == RunFile::Combined && !plan.clear;
    struct stat entry {
    }, target{};
    if (::fstatat(dir_, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return;
    const bool hasTarget = followed && ::fstatat(dir_, name, &target, 0) == 0;
    for (const Input& in : ids)
      if ((in.dev == entry.st_dev && in.ino == entry.st_ino) ||
          (hasTarget && in.dev == target.st_dev && in.ino == target.st_ino))
        throw AppError("Размножение не начато: входной файл " + QuotePath(*in.path) + " лежит в каталоге статей " +
                       QuotePath(folder_) + " под именем «" + name +
                       "», а размножение записывает или удаляет файлы с таким именем. Перенесите файл или выберите "
                       "другой каталог для статей.");
  });
}

void RunOutput::Clear() { ClearRunFiles(dir_); }

void RunOutput::ClearIfPending() {
  if (!std::exchange(pendingClear_, false)) return;
  if (combined_ >= 0) CloseCombined();
  Clear();
}

void RunOutput::WriteWhole(std::string_view name, std::initializer_list<std::string_view> pieces) {
  std::string tmp;
  const int fd = files_->NewFile(name, tmp);
  if (fd < 0) Failed(name, errno);
  if (!WriteAll(fd, pieces)) {
    const int err = errno;
    files_->Discard(fd, tmp);
    Failed(name, err);
  }
  if (pendingClear_) {
    try {
      ClearIfPending();
    } catch (...) {
      files_->Discard(fd, tmp);
      throw;
    }
  }
  // A file nobody may write to is kept, as opening it for writing would have failed.
  if (const int err = files_->Place(fd, name, tmp, {.keepReadOnly = true})) Failed(name, err);
}

void RunOutput::OpenCombined(bool keepOwnEncoding) {
  const std::string name(kCombinedFileName);
  // Non-blocking: a FIFO in its place must not hold the run.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  int fd = ::openat(dir_, name.c_str(), kFlags | O_CREAT, 0666);
  if (fd < 0 && errno == ELOOP) {
    // A symbolic link: followed when it is the user's own, as a link one made oneself leads
    // where one wants the texts; one planted by another user is not.
    std::string foreign;
    const std::optional<std::string> target = FollowOwnLinks(PathOf(name), ::geteuid(), foreign);
    if (!target) {
      struct stat st {};
      ::lstat(foreign.c_str(), &st);
      throw AppError("Общий файл статей " + QuotePath(PathOf(name)) + " не дописан: это символьная ссылка " +
                     QuotePath(foreign) + " другого пользователя (uid " + std::to_string(st.st_uid) +
                     "), и тексты ушли бы туда, куда она ведёт. Удалите ссылку или выберите другой каталог.");
    }
    fd = ::open(target->c_str(), kFlags | O_CREAT, 0666);
  }
  if (fd < 0) Failed(kCombinedFileName, errno);
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) err = errno;
  else if (!S_ISREG(st.st_mode)) err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (err != 0) {
    ::close(fd);
    Failed(kCombinedFileName, err);
  }
  combined_ = fd;
  combinedEncoding_ = encoding_;
  combinedLines_ = 0;
  if (keepOwnEncoding && st.st_size > 0) {
    // Read through the descriptor's own name, so the file looked at is the one appended to.
    const int in = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in >= 0) {
      TextFormDetector detector;
      std::string buf(1 << 16, '\0');
      for (ssize_t got; (got = ::read(in, buf.data(), buf.size())) > 0;)
        detector.Add(std::string_view(buf.data(), static_cast<size_t>(got)));
      ::close(in);
      combinedLines_ = detector.LineBreaks();
      // A file of ASCII alone reads the same in both; otherwise it keeps its own.
      if (detector.AnyBeyondAscii()) combinedEncoding_ = detector.Form().encoding;
    }
  }
  combinedKept_ = combinedKept_ || combinedEncoding_ != encoding_;
  combinedSize_ = static_cast<uint64_t>(st.st_size);
}

void RunOutput::CloseCombined() {
  if (combined_ < 0) return;
  if (::close(std::exchange(combined_, -1)) != 0) Failed(kCombinedFileName, errno);
}

void RunOutput::Append(std::initializer_list<std::string_view> pieces) {
  if (combined_ < 0 && pendingClear_) {
    // The run's first text: written whole before the clear, like any other file.
    WriteWhole(kCombinedFileName, pieces);
    OpenCombined(false);
    return;
  }
  if (combined_ < 0) OpenCombined();
  const uint64_t size = TotalSize(pieces);
  int err = PastSizeLimit(combinedSize_, size) ? EFBIG : 0;
  if (err == 0 && WriteAll(combined_, pieces)) {
    combinedSize_ += size;
    return;
  }
  if (err == 0) err = errno;
  // The texts before this one stay, without a piece of it.
  if (::ftruncate(combined_, static_cast<off_t>(combinedSize_)) != 0)
    throw AppError("Не удалось записать файл " + QuotePath(PathOf(kCombinedFileName)) + ": " + std::strerror(err) +
                   ". Последний текст в нём записан не целиком, и обрезать его не удалось: " + std::strerror(errno));
  Failed(kCombinedFileName, err);
}

void RunOutput::Finish() {
  ClearIfPending();
  CloseCombined();
}

void RunOutput::Write(OutputFormat format, int n, std::string_view utf8Text, const PageFields& fields,
                      const std::string* form) {
  if (format == OutputFormat::Html) return WritePage(utf8Text, n, fields, form);
  std::string buffer;
  if (format == OutputFormat::Combined) {
    if (combined_ < 0 && !pendingClear_) OpenCombined();
    const TextEncoding encoding = combined_ < 0 ? encoding_ : combinedEncoding_;
    Append({Encoded(utf8Text, buffer, encoding, kCombinedFileName, combinedLines_ + 1, form), kCrLf});
    combinedLines_ += CountLineBreaks(utf8Text) + 1;
  } else {
    const std::string name = TextFileName(format, n);
    WriteWhole(name, {Encoded(utf8Text, buffer, encoding_, name, 1, form), kCrLf});
  }
}

std::string ToOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "  ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

PageFields DefaultPageFields(int n) {
  return PageFields{std::string("Страница №") + std::to_string(n),
                    std::string("Все материалы. Статья №") + std::to_string(n),
                    std::string("статьи, материалы, тексты"),
                    std::string("<hr><p>Вернуться на <a href=\"/\">главную страницу</a></p>")};
}

namespace {
constexpr std::string_view kPageHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//RU\">\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "<title>";
// The page says which encoding it is written in, so a browser shows it right.
constexpr std::string_view kAfterTitle =
    "</title>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
    "<meta name=\"description\" content=\"";
constexpr std::string_view kAfterTitleUtf8 =
    "</title>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
    "<meta name=\"description\" content=\"";
constexpr std::string_view kAfterDescription = "\">\r\n<meta name=\"keywords\" content=\"";
constexpr std::string_view kAfterKeywords =
    "\">\r\n"
    "<meta name=\"robots\" content=\"index,follow\">\r\n"
    "</head>\r\n"
    "<body>\r\n";
constexpr std::string_view kPageTail = "\r\n</body>\r\n</html>\r\n";
}  // namespace

void RunOutput::WritePage(std::string_view text, int n, const PageFields& f, const std::string* form) {
  const bool utf8 = encoding_ == TextEncoding::Utf8;
  const std::string name = TextFileName(OutputFormat::Html, n);
  if (!utf8 && form && FormKeepsAll(text, *form)) {
    // Nothing of the text is lost: the fields, converted on their own, tell whether the page
    // loses anything, and only then is it converted whole for the notice's line.
    std::string fields[4];
    TextLoss loss;
    const std::string* from[4] = {&f.title, &f.description, &f.keywords, &f.footer};
    for (int i = 0; i < 4; ++i) fields[i] = ToCp1251(*from[i], &loss);
    if (loss.count == 0) {
      WriteWhole(name, {kPageHead, fields[0], kAfterTitle, fields[1], kAfterDescription, fields[2], kAfterKeywords,
                        *form, fields[3], kPageTail});
      return;
    }
  }
  // The page as one text, so that a character's line is the page's own.
  std::string page;
  for (std::string_view piece :
       {kPageHead, std::string_view(f.title), utf8 ? kAfterTitleUtf8 : kAfterTitle, std::string_view(f.description),
        kAfterDescription, std::string_view(f.keywords), kAfterKeywords, text, std::string_view(f.footer), kPageTail})
    page += piece;
  std::string buffer;
  WriteWhole(name, {Encoded(page, buffer, encoding_, name, 1)});
}

std::string_view RunOutput::Encoded(std::string_view text, std::string& buffer, TextEncoding encoding,
                                    std::string_view name, size_t line, const std::string* form) {
  if (encoding == TextEncoding::Utf8) return text;
  if (form && FormKeepsAll(text, *form)) return *form;
  TextLoss loss;
  buffer = ToCp1251(text, &loss);
  if (loss.count > 0) {
    if (loss_.count == 0) {
      loss_ = loss;
      loss_.firstLine += line - 1;
      firstLossFile_ = PathOf(name);
    } else {
      loss_.count += loss.count;
    }
    // The combined file is one file, however many texts lost characters in it.
    if (lastLossFile_ != name) ++lossFiles_;
    lastLossFile_ = name;
  }
  return buffer;
}

std::vector<std::string> RunOutput::Notices() const {
  std::vector<std::string> notices;
  if (combinedKept_)
    notices.push_back("Общий файл статей " + QuotePath(PathOf(kCombinedFileName)) + " уже записан в кодировке " +
                      std::string(EncodingName(combinedEncoding_)) +
                      ": тексты дописаны в него в ней же, чтобы в одном файле не оказалось двух кодировок.");
  if (loss_.count > 0) {
    std::string m = WriteLossMessage(loss_, firstLossFile_);
    if (lossFiles_ > 1) m += " Всего таких файлов: " + std::to_string(lossFiles_) + ".";
    notices.push_back(std::move(m));
  }
  return notices;
}
