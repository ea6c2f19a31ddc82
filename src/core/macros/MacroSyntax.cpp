// SPDX-License-Identifier: MIT
#include "core/macros/MacroSyntax.h"

#include <array>

namespace {
// The table is filled at compile time and indexed by the unsigned byte, so a Windows-1251 letter,
// negative where char is signed, does not index before the table's start.
constexpr std::array<bool, 256> MakeTable() {
  std::array<bool, 256> t{};
  for (char c : MacroTerminators) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr std::array<bool, 256> kTerminator = MakeTable();
}  // namespace

int DelimiterIndexOf(std::string_view text) {
  if (text.size() != 1) return -1;
  for (int i = 0; i < 4; ++i)
    if (kDelimiters[i] == text[0]) return i;
  return -1;
}

bool IsMacroTerminator(char c) { return kTerminator[static_cast<unsigned char>(c)]; }
