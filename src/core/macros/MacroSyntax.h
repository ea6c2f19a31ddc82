// SPDX-License-Identifier: MIT
#pragma once
// Where a macro begins and where its name ends: the one rule by which collecting,
// highlighting and generation find macros.

#include <cstddef>
#include <string_view>

// The four characters a macro may begin with, in the order the options page offers them.
inline constexpr char kDelimiters[4] = {'$', '*', '+', '%'};

// The index in kDelimiters of a text that is one of them, or -1.
int DelimiterIndexOf(std::string_view text);

// The 30 characters that end a macro name, in their documented order.
inline constexpr std::string_view MacroTerminators = " ,.:;<>?!@#$%^&*()+-=\\|/`~\"'\r\n";

bool IsMacroTerminator(char c);

// One macro occurrence: `pos` is the 0-based index of the delimiter, `name` the characters
// after it up to the first terminator (possibly empty).
struct MacroHit {
  size_t pos;
  std::string_view name;
};

// Calls f(MacroHit) for every occurrence of the delimiter, in text order.
template <typename F>
void ScanMacros(std::string_view text, char delimiter, F&& f) {
  size_t p = text.find(delimiter);
  while (p != std::string_view::npos) {
    size_t e = p + 1;
    while (e < text.size() && !IsMacroTerminator(text[e])) ++e;
    f(MacroHit{p, text.substr(p + 1, e - p - 1)});
    p = text.find(delimiter, p + 1);
  }
}
