// SPDX-License-Identifier: MIT
#include "core/text/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/text/AtomicFile.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"

namespace {

std::string Reason(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const char* what, const fs::path& path, int err) {
  throw AppError(std::string(what) + " " + QuotePath(path) + ": " + Reason(err));
}

[[noreturn]] void NotRegular(const fs::path& path, mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "это папка"
                     : S_ISFIFO(mode) ? "это канал (FIFO)"
                     : S_ISSOCK(mode) ? "это сокет"
                                      : "это устройство";
  throw AppError("Файл " + QuotePath(path) + " не прочитан: " + kind + ", а программа читает только обычные файлы");
}

// The kernel's own files (/proc, /sys and the like) look like regular files, but reading
// one can wait forever (/proc/kmsg) or have effects of its own; /dev holds devices. None of
// them is text the program reads.
bool KernelFileSystem(int fd) {
  struct statfs fsInfo {};
  if (::fstatfs(fd, &fsInfo) != 0) return false;
  switch (static_cast<unsigned long>(fsInfo.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x62656570:  // configfs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x6165676c:  // pstore
    case 0xde5e81e4:  // efivarfs
    case 0xcafe4a11:  // bpf
    case 0x1cd1:      // devpts
      return true;
    default: return false;
  }
}

// Where the open file really lies, as the system names it (a link such as /proc/self/fd/N
// to an ordinary file is not itself a system file).
bool UnderSystemFolder(int fd, const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec) real = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto it = real.begin();
  if (it == real.end() || *it != "/" || ++it == real.end()) return false;
  return *it == "proc" || *it == "sys" || *it == "dev";
}

[[noreturn]] void SystemFile(const fs::path& path) {
  throw AppError("Файл " + QuotePath(path) +
                 " не прочитан: это файл системы (/proc, /sys, /dev), а не текст; чтение такого файла может "
                 "не закончиться никогда");
}

[[noreturn]] void TooLarge(const fs::path& path, uint64_t size) {
  throw AppError("Файл " + QuotePath(path) + " не прочитан: в нём " + std::to_string(size) +
                 " байт, а программа читает файлы не больше 1 ГБ");
}

// Reads until the end; `what` names the source in a message. A source that turns out longer
// than the bound (a file still growing, a pipe) is refused once it passes it.
std::string ReadAllFrom(int fd, uint64_t expected, const fs::path& what) {
  std::string out;
  try {
    // A file too large to hold fails here at once, before memory is used up on it.
    if (expected > 0) out.reserve(static_cast<size_t>(expected));
    char buf[1 << 16];
    for (;;) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR) continue;
        // A file opened for reading stays non-blocking: one that has nothing to give yet would
        // keep the program waiting for it.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
          throw AppError("Файл " + QuotePath(what) + " не прочитан: он не отдаёт своё содержимое сразу");
        ThrowReadFailed(what, errno);
      }
      if (r == 0) break;
      if (out.size() + static_cast<size_t>(r) > kMaxReadBytes) TooLarge(what, out.size() + static_cast<size_t>(r));
      out.append(buf, static_cast<size_t>(r));
    }
  } catch (const std::bad_alloc&) {
    ThrowReadFailed(what, ENOMEM);
  } catch (const std::length_error&) {
    ThrowReadFailed(what, EFBIG);
  }
  return out;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

fs::path FsPathFromText(std::string_view name) { return fs::path(std::string(name)); }

std::string QuotePath(const fs::path& path) { return "«" + path.string() + "»"; }

void ThrowReadFailed(const fs::path& path, int err) { Fail("Не удалось прочитать файл", path, err); }
void ThrowWriteFailed(const fs::path& path, int err) { Fail("Не удалось записать файл", path, err); }

bool WriteAll(int fd, std::initializer_list<std::string_view> pieces) {
  constexpr size_t kMaxPieces = 16;
  iovec iov[kMaxPieces];
  auto next = pieces.begin();
  while (next != pieces.end()) {
    size_t count = 0;
    for (; next != pieces.end() && count < kMaxPieces; ++next)
      if (!next->empty()) iov[count++] = iovec{const_cast<char*>(next->data()), next->size()};
    size_t first = 0;
    while (first < count) {
      ssize_t w = ::writev(fd, iov + first, static_cast<int>(count - first));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      size_t left = static_cast<size_t>(w);
      while (first < count && left >= iov[first].iov_len) left -= iov[first++].iov_len;
      if (first < count) {
        iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
        iov[first].iov_len -= left;
      }
    }
  }
  return true;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

int OpenForReading(const fs::path& path, uint64_t& size) {
  // Looked at before opening: opening a device can have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail("Не удалось открыть файл", path, errno);
  if (!S_ISREG(st.st_mode)) NotRegular(path, st.st_mode);
  // Non-blocking, in case the name was swapped for a FIFO since; looked at again once open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) Fail("Не удалось открыть файл", path, errno);
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    ThrowReadFailed(path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    NotRegular(path, st.st_mode);
  }
  if (KernelFileSystem(fd) || UnderSystemFolder(fd, path)) {
    ::close(fd);
    SystemFile(path);
  }
  size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxReadBytes) {
    ::close(fd);
    TooLarge(path, size);
  }
  // Left non-blocking: a regular file reads at once all the same, and one that does not is
  // refused by the reader instead of holding the program.
  return fd;
}

std::string ReadFileBytes(const fs::path& path) {
  uint64_t size = 0;
  Descriptor fd(OpenForReading(path, size));
  return ReadAllFrom(fd.get(), size, path);
}

std::string ReadStandardInput() { return ReadAllFrom(STDIN_FILENO, 0, "-"); }

fs::path FollowLinks(const fs::path& path) {
  fs::path p = path;
  // As many links as the system itself follows in one path.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) return p;
    fs::path next(std::string(target.data(), static_cast<size_t>(n)));
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;  // still a link: a chain that loops
}

std::optional<std::string_view> TemporaryFileTarget(std::string_view name) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() < 1 + 1 + 1 + 1 + kTail.size() || name.front() != '.' || !name.ends_with(kTail)) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - kTail.size());
  size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
  for (char c : rest.substr(dot + 1))
    if (c < '0' || c > '9') return std::nullopt;
  return rest.substr(0, dot);
}

int RemoveLeftoverTemporaryFiles(const fs::path& folder, std::string_view fileName) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  const int dfd = ::dirfd(dir);
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (TemporaryFileTarget(entry->d_name) != fileName) continue;
    int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    // Only a file nobody is writing: a save holds its lock until the rename.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlinkat(dfd, entry->d_name, 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

void WriteFileAtomic(const fs::path& requested, std::string_view bytes) {
  // Through a link the file it leads to is saved; replacing the link itself would leave the
  // file it names with the old content.
  const fs::path path = FollowLinks(requested);
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) ThrowWriteFailed(requested, ELOOP);
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder one may write to but not list is still a place to save in.
  if (dfd < 0 && errno == EACCES) dfd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) ThrowWriteFailed(requested, errno);
  Descriptor folder(dfd);
  // Under a temporary name: a save is rare, and the clean-up at start-up finds what a killed
  // one left.
  AtomicFolder files(folder.get(), /*allowUnnamed=*/false);
  const std::string name = path.filename().string();
  std::string tmp;
  const int fd = files.NewFile(name, tmp);
  if (fd < 0) ThrowWriteFailed(requested, errno);
  // Keep the permissions of the file being replaced.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  if (!WriteAll(fd, {bytes})) {
    const int err = errno;
    files.Discard(fd, tmp);
    ThrowWriteFailed(requested, err);
  }
  if (const int err = files.Place(fd, name, tmp, {.sync = true})) ThrowWriteFailed(requested, err);
}
