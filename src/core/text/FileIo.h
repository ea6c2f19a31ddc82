// SPDX-License-Identifier: MIT
#pragma once
// File access for the core. Paths given as std::string are file-system paths (UTF-8 on
// Linux); FsPathFromText turns a name found inside a text into one.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

// A file name taken from a text (UTF-8, as the file system names files), backslashes kept.
fs::path FsPathFromText(std::string_view name);

// The largest file the program reads. Anything bigger is refused before a byte of it is
// read: holding it, and the copies the commands make of it, would take the machine's memory.
inline constexpr uint64_t kMaxReadBytes = uint64_t(1) << 30;

// Opens a file for reading. Only a regular file is opened: a FIFO would block until someone
// writes to it and a device may never end, so those, sockets and folders are refused, as is
// a file over kMaxReadBytes, and so are the kernel's files that pass for regular ones (what
// lies under /proc, /sys or /dev, or on such a file system). The descriptor stays
// non-blocking, so a file that has nothing to give at once is refused by ReadFileBytes
// instead of holding the program. Returns the descriptor and sets `size`. Throws AppError
// naming the file and the reason.
int OpenForReading(const fs::path& path, uint64_t& size);

// The file's whole content, opened as OpenForReading does. Throws AppError naming the file
// and the system's reason.
std::string ReadFileBytes(const fs::path& path);

// Everything on standard input, up to kMaxReadBytes. Throws AppError.
std::string ReadStandardInput();

// Writes the bytes to a temporary file beside `path`, flushes and syncs it, renames it over
// `path` and syncs the folder, so a failed or interrupted save leaves the old file whole
// (through AtomicFolder, core/text/AtomicFile.h, as the run's files are written).
// A symbolic link is followed: the file it leads to gets the new content and the link stays.
// Throws AppError naming the file and the reason.
void WriteFileAtomic(const fs::path& path, std::string_view bytes);

// Where a chain of symbolic links ends: the path itself when it is no link. The last target
// need not exist; for a chain that loops, a link is returned.
fs::path FollowLinks(const fs::path& path);

// The name of the temporary file a save of `fileName` writes first: "." + fileName + "." +
// digits + ".tmp". Returns the file name it stands for, or nullopt for any other name.
std::optional<std::string_view> TemporaryFileTarget(std::string_view entryName);

// Removes the temporary files that saves of `fileName` in the folder left behind when they
// were killed. A save in progress keeps a lock on its temporary file, so it is left alone.
// Returns how many were removed.
int RemoveLeftoverTemporaryFiles(const fs::path& folder, std::string_view fileName);

bool IsRegularFile(const fs::path& path);

// Writes every piece, in order, with as few calls as the system allows. False, with errno
// set, when a write fails.
bool WriteAll(int fd, std::initializer_list<std::string_view> pieces);

// The failure to read or to write a file, in the one wording both have: "Не удалось
// прочитать файл «path»: reason".
[[noreturn]] void ThrowReadFailed(const fs::path& path, int err);
[[noreturn]] void ThrowWriteFailed(const fs::path& path, int err);

// Text for a message naming a path ("«/a/b.txt»").
std::string QuotePath(const fs::path& path);
