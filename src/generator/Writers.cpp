/*
 * Writes the results of a run to disk and builds the HTML pages around the texts. WriteTextFile
 * and WriteHtmlPage choose a name and a list of pieces, and both go through WriteOutput, which
 * opens the file, creates the folder if needed and passes the pieces to WriteAll. The pieces are
 * never joined in memory first. Write failures end as an AppError, while clearing the folder
 * passes over what it cannot delete.
 */
#include "generator/Writers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "text/CodePage.h"
#include "text/Errors.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void WriteFailed(const fs::path& path, int err) {
  throw AppError("Не удалось записать файл " + QuotePath(path) + ": " + std::strerror(err));
}

// Writes all pieces with as few calls as the system allows.
bool WriteAll(int fd, std::initializer_list<std::string_view> pieces) {
  // The array is fixed and count is not checked against it, so a caller may pass at most 16
  // non-empty pieces; an HTML page uses ten.
  constexpr size_t kMaxPieces = 16;
  iovec iov[kMaxPieces];
  size_t count = 0;
  for (std::string_view p : pieces)
    if (!p.empty()) iov[count++] = iovec{const_cast<char*>(p.data()), p.size()};
  size_t first = 0;
  while (first < count) {
    ssize_t w = ::writev(fd, iov + first, static_cast<int>(count - first));
    if (w < 0) {
      // Interrupted by a signal before any byte was written, so the same call is simply repeated.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may stop partway. With pieces of 100 and 50 bytes and w = 120, the first is passed
    // over and the second resumes 20 bytes in, with 30 left.
    size_t left = static_cast<size_t>(w);
    while (first < count && left >= iov[first].iov_len) left -= iov[first++].iov_len;
    if (first < count) {
      iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
      iov[first].iov_len -= left;
    }
  }
  return true;
}

// Opens the file, creating the output folder (one level) when it is missing, writes the
// pieces and closes it; every failure is reported with the file's name.
void WriteOutput(const fs::path& folder, std::string_view name, bool append,
                 std::initializer_list<std::string_view> pieces) {
  // Plain string joining: this runs once per text, and a path object would parse it again.
  std::string path = folder.native();
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  // Append mode lets the combined file grow text by text, and also across runs unless it is
  // deleted in between; numbered files start empty each time.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0 && errno == ENOENT) {
    ::mkdir(folder.c_str(), 0777);  // a failure shows in the next open
    fd = ::open(path.c_str(), flags, 0666);
  }
  if (fd < 0) WriteFailed(path, errno);
  if (!WriteAll(fd, pieces)) {
    // errno is saved first because close may overwrite it.
    int err = errno;
    ::close(fd);
    WriteFailed(path, err);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(fd) != 0) WriteFailed(path, errno);
}

}  // namespace

void ClearOutputFolder(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  // Entries are examined and deleted relative to the opened directory, so no full paths need to be
  // built.
  int dfd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // A symbolic link is examined itself, not its target, and unlinkat below likewise removes only
    // the link.
    if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A file nobody may write to counts as read-only and is kept, like a subfolder.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) continue;
    ::unlinkat(dfd, entry->d_name, 0);  // fails for a subfolder, which stays
  }
  ::closedir(dir);
}

std::string ToOneLine(std::string_view text) {
  std::string out;
  // Two bytes replace two bytes, so the result is exactly as long as the input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound is tested before looking ahead, so a CR at the very end is copied as it is.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "  ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void WriteTextFile(const fs::path& folder, std::string_view text, int n, bool oneFile) {
  if (oneFile)
    WriteOutput(folder, kCombinedFileName, true, {text, kCrLf});
  else
    WriteOutput(folder, std::to_string(n) + ".txt", false, {text, kCrLf});
}

// Numbers follow the text number, which starts at 0, so they agree with the file names.
PageFields DefaultPageFields(int n) {
  return PageFields{W("Страница №") + std::to_string(n), W("Все материалы. Статья №") + std::to_string(n),
                    W("статьи, материалы, тексты"),
                    W("<hr><p>Вернуться на <a href=\"/\">главную страницу</a></p>")};
}

namespace {
constexpr std::string_view kPageHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//RU\">\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "<title>";
constexpr std::string_view kAfterTitle =
    "</title>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
    "<meta name=\"description\" content=\"";
constexpr std::string_view kAfterDescription = "\">\r\n<meta name=\"keywords\" content=\"";
constexpr std::string_view kAfterKeywords =
    "\">\r\n"
    "<meta name=\"robots\" content=\"index,follow\">\r\n"
    "</head>\r\n"
    "<body>\r\n";
constexpr std::string_view kPageTail = "\r\n</body>\r\n</html>\r\n";
}  // namespace

// The pieces and their order must match WriteHtmlPage, which writes the same page without building
// this string.
std::string BuildHtmlPage(std::string_view text, const PageFields& f) {
  std::string page;
  for (std::string_view piece : {kPageHead, std::string_view(f.title), kAfterTitle, std::string_view(f.description),
                                 kAfterDescription, std::string_view(f.keywords), kAfterKeywords, text,
                                 std::string_view(f.footer), kPageTail})
    page += piece;
  return page;
}

void WriteHtmlPage(const fs::path& folder, std::string_view text, int n, const PageFields& f) {
  WriteOutput(folder, std::to_string(n) + ".html", false,
              {kPageHead, f.title, kAfterTitle, f.description, kAfterDescription, f.keywords, kAfterKeywords, text,
               f.footer, kPageTail});
}
