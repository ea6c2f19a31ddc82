// SPDX-License-Identifier: MIT
#pragma once
// Texts holding characters inside and outside Windows-1251, for the tables that follow them
// through the program's paths.

#include <cstddef>
#include <string>

struct UnicodeSample {
  const char* what;
  std::string text;  // UTF-8; never a macro delimiter, "&", "|", braces or a line break
  size_t outside;    // its characters Windows-1251 lacks
};

inline const UnicodeSample kUnicodeSamples[] = {
    {"Cyrillic", "Съешь же ещё этих мягких французских булок", 0},
    {"an arrow", "туда → обратно", 1},
    {"the euro sign, which Windows-1251 has", "цена 5 €", 0},
    {"a half", "½ стакана", 1},
    {"emoji", "чай 😀🍵", 2},
    {"a combining accent", "за́мок и замо́к", 2},
    {"a byte-order mark inside the text", "a\uFEFFb", 1},
    {"Greek, Latin with accents, Chinese", "αβγ café 中文", 6},
    {"all of them at once", "→ € ½ 😀 e\u0301", 4},
};
