// SPDX-License-Identifier: MIT
#pragma once
// Texts inside the program are UTF-8 in std::string. What the file formats count (a tag's 255
// characters of variants, a spintax column, a quoted excerpt) they count in characters, as they
// did when every character was one Windows-1251 byte; these helpers count and cut by character
// and change a letter's case as a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

void Append(std::string& out, char32_t cp);

// Characters of the text; a byte that begins no whole character counts as one.
size_t CharCount(std::string_view text);
// The bytes of the text's first `chars` characters (all of it when it is shorter).
size_t PrefixBytes(std::string_view text, size_t chars);
inline std::string_view CutChars(std::string_view text, size_t chars) {
  return text.substr(0, PrefixBytes(text, chars));
}

// Simple one-to-one case mappings of Latin, Greek, Cyrillic and Armenian letters; on the
// characters of Windows-1251 they are its own case pairs.
char32_t LowerChar(char32_t cp);
char32_t UpperChar(char32_t cp);
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
// Upper-cases the character that starts at byte `at` (its form may take more or fewer bytes).
void UpperCharAt(std::string& text, size_t at);
// A capitalised macro's variant, appended to the text at `at`: its first character upper-cased
// when the variant holds more than one (a variant of one character stays as it is).
void CapitaliseVariant(std::string& text, size_t at);
// True when the text's first character equals its own upper-case form (a digit counts).
bool StartsUpper(std::string_view text);

}  // namespace utf8
