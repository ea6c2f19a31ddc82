#pragma once
// A template file read as the editor loads it, for the command line.

#include <string>

#include "core/text/FileIo.h"

// The file's text (a Rich Text Format file gives the text it holds), every line followed by
// CR LF, as a run reads the editor. Throws AppError when the file cannot be read.
std::string ReadTemplateFile(const fs::path& path);
