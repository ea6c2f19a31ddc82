// SPDX-License-Identifier: MIT
#pragma once
// The files named on the command line, read as the commands need them, and what a command
// prints. A text file may be UTF-8 or Windows-1251 (DecodeText); broken sequences of a UTF-8
// file are told on stderr and the command goes on.

#include <string>
#include <vector>

#include "core/macros/TagFile.h"

// An input file's bytes; "-" reads standard input, once. Throws AppError.
std::string ReadInput(const std::string& name);
// A text file as UTF-8 text; "-" reads standard input.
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
// Writes a tag file as WriteTagFile does and tells on stderr what Windows-1251 could not hold.
void WriteTagOutput(const fs::path& path, const std::vector<std::string>& lines, TextForm form);
// Writes the UTF-8 text to standard output as ForStandardOutput says (in the encoding unless
// the locale's takes its place on a terminal); what it lost is told on stderr. False when
// writing fails.
bool PrintText(std::string_view text, TextEncoding encoding);
