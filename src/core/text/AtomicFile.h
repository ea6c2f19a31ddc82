// SPDX-License-Identifier: MIT
#pragma once
// The one way a file is written whole before anyone sees it by its name: every save
// (WriteFileAtomic) and every file a run writes go through it. A new file is made without a
// name (O_TMPFILE) where the caller allows it and the file system supports it, so that a
// program killed in the middle leaves nothing behind; otherwise under a temporary name
// ".<name>.<digits>.tmp" beside it (TemporaryFileTarget reads it back), locked while it is
// written so that the clean-up of leftovers leaves a file in progress alone. It takes its
// name by a rename over the old file, so the name always holds the old file or the new one,
// whole.

#include <string>
#include <string_view>

class AtomicFolder {
 public:
  // The folder open as `dir`, which the caller keeps open. `allowUnnamed`: files may be made
  // without a name; tried once, on the first file.
  AtomicFolder(int dir, bool allowUnnamed) : dir_(dir), unnamed_(allowUnnamed ? -1 : 0) {}

  // What the file taking its name asks for.
  struct Placing {
    bool sync = false;  // the file is synced before its rename, and the folder after it
    // A file of the name nobody may write to is kept, as opening it for writing would have
    // been refused.
    bool keepReadOnly = false;
  };

  // A new file, open for writing, that no one sees by `name` until Place; -1 with errno set
  // when it cannot be made. `tmpName` gets its temporary name, or is emptied for an unnamed file.
  int NewFile(std::string_view name, std::string& tmpName);
  // Gives the whole file `name`, replacing the file that had it, and closes it. Returns 0, or
  // the errno of the failure, after which the new file is gone and the old one stays.
  int Place(int fd, std::string_view name, std::string& tmpName, Placing placing);
  // Closes and removes a file that is not to take its name.
  void Discard(int fd, const std::string& tmpName) const;

 private:
  bool LinkAs(int fd, const std::string& name) const;
  bool ProbeUnnamed();

  int dir_;
  int unnamed_;  // files are made without a name (1) or under a temporary one (0); -1 untried
};

// ".<name>.<digits>.tmp", the digits drawn anew each time.
std::string TemporaryNameFor(std::string_view name);
