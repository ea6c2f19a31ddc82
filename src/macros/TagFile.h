#pragma once
#include "macros/TagStore.h"
#include "text/FileIo.h"

// A tag file's lines: split at CR LF, CR or LF, reading stopping at the first NUL byte.
std::vector<std::string> ParseTagFileBytes(std::string_view bytes);
// Reads a tag file into lines; throws AppError when it cannot be read.
std::vector<std::string> ReadTagFile(const fs::path& path);
// Writes every line followed by CR LF, atomically; throws AppError on failure.
void WriteTagFile(const fs::path& path, const std::vector<std::string>& lines);

// The message with which a store whose first line names no tag is rejected (UTF-8).
extern const char* const kWrongTagFileMessage;

// True when the lines are not empty and the first one has no name field: it holds no "|||"
// or begins with it, as a plain text chosen in error does.
bool FirstLineNamesNoTag(const std::vector<std::string>& lines);
