// SPDX-License-Identifier: MIT
#pragma once
// The files named on the command line, read as the commands need them, and what a command
// prints. A text file may be UTF-8 or Windows-1251 (DecodeText); the characters that became
// '?' are told on stderr and the command goes on.

#include <string>
#include <vector>

#include "core/macros/TagFile.h"

// An input file's bytes; "-" reads standard input, once. Throws AppError.
std::string ReadInput(const std::string& name);
// A text file as Windows-1251 text; "-" reads standard input.
std::string ReadTextInput(const std::string& name);
// A template as the editor holds a loaded file (Rich Text Format gives its text), every line
// followed by CR LF; "-" reads standard input.
std::string ReadTemplateInput(const std::string& name);
// A tag file's lines. A file that is no tag file is refused with AppError; what reading left
// out or will cut is told on stderr and in `notes`.
std::vector<std::string> ReadTagInput(const std::string& name, TagFileNotes& notes);
// A tag file a command reads and writes back: ReadTagInput, and refused when reading stopped
// at a NUL byte, as writing it back would lose what follows. `form` gets the form it is
// written back in.
std::vector<std::string> ReadTagsToRewrite(const fs::path& path, TextForm& form);
// Writes the Windows-1251 text to standard output in the encoding; false when it fails.
bool PrintText(std::string_view cp1251Text, TextEncoding encoding);
