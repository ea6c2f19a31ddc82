/*
 * Reads and saves whole files through POSIX descriptors, and reports failed steps as an AppError
 * made by Fail from the path and an errno value. A read gathers chunks of up to 64 KB until end of
 * file. A save sends its bytes through WriteAll to a new temporary file, and the rename comes
 * after the sync and the close have succeeded. errno is copied before close or unlink can change
 * it, so the message gives the first failure.
 */
#include "text/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>

#include "text/CodePage.h"
#include "text/Errors.h"

namespace {

std::string Reason(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const char* what, const fs::path& path, int err) {
  throw AppError(std::string(what) + " " + QuotePath(path) + ": " + Reason(err));
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      // A signal came before any byte was taken, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered: if 4 of 10 go out, the next call offers the
    // remaining 6.
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

fs::path FsPathFromText(std::string_view cp1251Name) { return fs::path(cp1251::ToUtf8(cp1251Name)); }

std::string QuotePath(const fs::path& path) { return "«" + path.string() + "»"; }

bool IsRegularFile(const fs::path& path) {
  // With an error code the query does not throw: an absent or unreachable path gives false.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string ReadFileBytes(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Не удалось открыть файл", path, errno);
  std::string out;
  try {
    // A file too large to hold fails here at once, before memory is used up on it.
    struct stat st {};
    // The size is just a hint; the loop below still reads to end of file, so a file that grows is
    // read on.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        Fail("Не удалось прочитать файл", path, err);
      }
      if (r == 0) break;
      out.append(buf, static_cast<size_t>(r));
    }
  } catch (const std::bad_alloc&) {
    ::close(fd);
    Fail("Не удалось прочитать файл", path, ENOMEM);
  } catch (const std::length_error&) {
    ::close(fd);
    Fail("Не удалось прочитать файл", path, EFBIG);
  }
  ::close(fd);
  return out;
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  fs::path dir = path.parent_path();
  // A bare name such as a.txt has no parent, and an empty folder name could not be opened for the
  // sync below.
  if (dir.empty()) dir = ".";
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // The same folder means the same file system, which rename needs.
  fs::path tmp = dir / ("." + path.filename().string() + "." + std::to_string(rng() % 1000000000) + ".tmp");
  // O_EXCL makes a name already in use an error instead of overwriting that file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail("Не удалось записать файл", path, errno);
  // Keep the permissions of the file being replaced.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  // close can report a late write error; it counts only when no earlier step failed.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Fail("Не удалось записать файл", path, err);
  }
  // The new file is already in place here, so a folder that cannot be opened or synced raises no
  // error.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
