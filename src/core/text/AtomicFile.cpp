// SPDX-License-Identifier: MIT
#include "core/text/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

std::string TemporaryNameFor(std::string_view name) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string tmp(1, '.');
  tmp.append(name).append(1, '.').append(std::to_string(rng() % 1000000000)).append(".tmp");
  return tmp;
}

bool AtomicFolder::LinkAs(int fd, const std::string& name) const {
  if (::linkat(fd, "", dir_, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  // Without the right to link a descriptor as it is, through its name in /proc.
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, path, dir_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool AtomicFolder::ProbeUnnamed() {
  const int fd = ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string probe = TemporaryNameFor("probe");
  const bool ok = LinkAs(fd, probe);
  if (ok) ::unlinkat(dir_, probe.c_str(), 0);
  ::close(fd);
  return ok;
}

int AtomicFolder::NewFile(std::string_view name, std::string& tmpName) {
  if (unnamed_ < 0) unnamed_ = ProbeUnnamed();
  if (unnamed_) {
    tmpName.clear();
    return ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  for (;;) {
    tmpName = TemporaryNameFor(name);
    const int fd = ::openat(dir_, tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held until the file is renamed or removed: the clean-up of leftovers leaves it alone.
      ::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
}

void AtomicFolder::Discard(int fd, const std::string& tmpName) const {
  ::close(fd);
  if (!tmpName.empty()) ::unlinkat(dir_, tmpName.c_str(), 0);
}

int AtomicFolder::Place(int fd, std::string_view name, std::string& tmpName, Placing placing) {
  const std::string target(name);
  if (placing.sync && ::fsync(fd) != 0) {
    const int err = errno;
    Discard(fd, tmpName);
    return err;
  }
  if (tmpName.empty()) {
    if (LinkAs(fd, target)) {
      // A new name: there was nothing to replace.
      if (::close(fd) == 0) {
        if (placing.sync) ::fsync(dir_);
        return 0;
      }
      const int err = errno;
      ::unlinkat(dir_, target.c_str(), 0);
      return err;
    }
    // The name is taken: the file goes in beside it under a temporary name first.
    while (errno == EEXIST) {
      tmpName = TemporaryNameFor(name);
      if (LinkAs(fd, tmpName)) break;
      if (errno != EEXIST) tmpName.clear();
    }
    if (tmpName.empty()) {
      const int err = errno;
      ::close(fd);
      return err;
    }
  }
  int err = 0;
  if (placing.keepReadOnly && ::faccessat(dir_, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) err = errno;
  // Unsynced, a write may fail only at the close: closed first, so that such a file never takes
  // the name. Synced, it is closed only after the rename, so the lock lasts until then.
  if (!placing.sync) {
    if (::close(fd) != 0 && err == 0) err = errno;
    fd = -1;
  }
  if (err == 0 && ::renameat(dir_, tmpName.c_str(), dir_, target.c_str()) != 0) err = errno;
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    ::unlinkat(dir_, tmpName.c_str(), 0);
    return err;
  }
  if (placing.sync) ::fsync(dir_);
  return 0;
}
