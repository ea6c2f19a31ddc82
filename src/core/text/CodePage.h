// SPDX-License-Identifier: MIT
#pragma once
// Windows-1251: the code page of files read and written in it, of base.dic, and the form in
// which the uniqueness check and the dictionary read a text (a character the code page lacks
// is '?' there, a non-word character). The core keeps texts as UTF-8 (core/text/Unicode.h);
// conversion to this code page happens at those edges only.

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

// A piece of input (UTF-8) quoted for a message: «text», cut to its first `maxChars`
// characters and marked with "…" when longer, so that a huge line never floods a message.
std::string QuoteText(std::string_view text, size_t maxChars = 60);
// The same for a Windows-1251 text (a dictionary's).
std::string QuoteCp1251(std::string_view cp1251Text, size_t maxChars = 60);

// Shorthand for writing Russian literals in UTF-8 source in their Windows-1251 form:
// W("в") is what the comparison and the dictionary read.
inline std::string W(std::string_view utf8) { return cp1251::FromUtf8(utf8); }
