// SPDX-License-Identifier: MIT
#pragma once
// A template file's text as the editor holds it once loaded, for the command line.

#include <string>
#include <string_view>

// The text of a template file's bytes (a Rich Text Format file gives the text it holds),
// every line followed by CR LF, as a run reads the editor.
std::string TemplateText(std::string_view bytes);
