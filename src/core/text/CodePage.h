// SPDX-License-Identifier: MIT
#pragma once
// Windows-1251, the one code page of every text the program reads, shows and writes.
// The core keeps texts as Windows-1251 bytes in std::string; conversion happens only at
// the edges (widgets, the HTML parser, file names).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp1251 {

// Unicode code point of a Windows-1251 byte. The one byte the code page leaves undefined
// (0x98) maps to U+0098, as Windows does, so every byte survives a round trip.
char32_t ToUnicode(unsigned char byte);

// Windows-1251 byte of a code point, or '?' when the code page has no such character.
char FromUnicode(char32_t cp);

// Whether the code point has a Windows-1251 form.
bool HasByte(char32_t cp);

std::string ToUtf8(std::string_view text);
// A broken UTF-8 sequence becomes one '?' (DecodeUtf8), like an unmappable character.
std::string FromUtf8(std::string_view utf8);

// Letter case by the code page's own case pairs: A-Z, А-Я, Ё and the other Cyrillic pairs.
char Lower(char c);
char Upper(char c);
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
// The lower-case form of every byte: the table Lower reads, for loops over many bytes.
const std::array<unsigned char, 256>& LowerBytes();

}  // namespace cp1251

// The 70 word characters of the shingle comparison, in lower case.
extern const std::string_view WordChars;  // Windows-1251 bytes

// True when the lower-case form of c is one of WordChars.
bool IsWordChar(char c);

// A piece of input quoted for a message: «text» in UTF-8, cut to its first `maxChars`
// characters and marked with "…" when longer, so that a huge line never floods a message.
std::string QuoteText(std::string_view cp1251Text, size_t maxChars = 60);

// Shorthand for writing Russian literals in UTF-8 source: W("Статей") is the
// Windows-1251 form.
inline std::string W(std::string_view utf8) { return cp1251::FromUtf8(utf8); }
