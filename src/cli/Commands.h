#pragma once
// The subcommands of scriptorix-cli. Each takes the arguments after its own name and
// returns the process exit code: 0 done, 2 a bad argument or a failure (message on stderr).

#include <string>
#include <vector>

#include "core/macros/TagFile.h"

using Args = std::vector<std::string>;

int RunCompare(const Args& args);
int RunMultiply(const Args& args);
int RunCollect(const Args& args);
int RunDict(const Args& args);
int RunSynonyms(const Args& args);

// Common helpers for the commands.
// The folder of this program, ending with '/' ("./" when it cannot be told): where files the
// program finds by itself lie, as for the window.
std::string ProgramDir();
int Usage(const std::string& message);  // prints "scriptorix-cli: message" and the hint; returns 2
void Warn(const std::string& message);   // prints "scriptorix-cli: message"; the command goes on

// An input file named on the command line; "-" reads standard input, once. Throws AppError.
std::string ReadInput(const std::string& name);
// A template as the editor holds a loaded file (Rich Text Format gives its text), every line
// followed by CR LF; "-" reads standard input.
std::string ReadTemplateInput(const std::string& name);
// A tag file's lines. A file that is no tag file is refused with AppError; what reading left
// out or will cut is told on stderr and in `notes`.
std::vector<std::string> ReadTagInput(const std::string& name, TagFileNotes& notes);
// A tag file a command reads and writes back: ReadTagInput, and refused when reading stopped
// at a NUL byte, as writing it back would lose what follows.
std::vector<std::string> ReadTagsToRewrite(const fs::path& path);
