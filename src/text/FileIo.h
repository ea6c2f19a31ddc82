#pragma once
// File access for the core. Paths given as std::string are file-system paths (UTF-8 on
// Linux); FsPathFromText turns a Windows-1251 name found inside a text into one.

#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

// A Windows-1251 file name taken from a text: converted to UTF-8, backslashes kept.
fs::path FsPathFromText(std::string_view cp1251Name);

// The file's whole content. Throws AppError naming the file and the system's reason.
std::string ReadFileBytes(const fs::path& path);

// Writes the bytes to a temporary file beside `path`, flushes and syncs it, renames it over
// `path` and syncs the folder, so a failed or interrupted save leaves the old file whole.
// Throws AppError naming the file and the reason.
void WriteFileAtomic(const fs::path& path, std::string_view bytes);

bool IsRegularFile(const fs::path& path);

// Text for a message naming a path ("«/a/b.txt»").
std::string QuotePath(const fs::path& path);
