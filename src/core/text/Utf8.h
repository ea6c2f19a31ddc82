// SPDX-License-Identifier: MIT
#pragma once
// The program's one reading of UTF-8: the widgets' text, file names, thesauri and the HTML
// parser's output all come through it.

#include <cstddef>

// One character read from UTF-8.
struct Utf8Char {
  char32_t cp;    // the code point; U+FFFD for a broken sequence
  size_t length;  // the bytes it took
  bool broken;    // a byte that begins no character, or a lead byte without all its continuation bytes
};

// The character at s (s < end). A broken sequence takes its lead byte and the continuation
// bytes that did follow, so it reads as one unknown character and the byte after it is read
// afresh: a cut sequence never swallows the character behind it. Only the shortest form of a
// Unicode scalar value is a character.
inline Utf8Char DecodeUtf8(const char* s, const char* end) {
  const unsigned char c = static_cast<unsigned char>(*s);
  if (c < 0x80) return {c, 1, false};
  char32_t cp;
  size_t whole;
  if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    whole = 2;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    whole = 3;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    whole = 4;
  } else {
    return {0xFFFD, 1, true};
  }
  const size_t room = static_cast<size_t>(end - s);
  const size_t most = whole < room ? whole : room;
  size_t k = 1;
  for (; k < most && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  if (k < whole) return {0xFFFD, k, true};
  // An overlong form, a surrogate or a code point past U+10FFFF is no character either: taken
  // for one, C0 BC would read as "<".
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[whole] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, whole, true};
  return {cp, whole, false};
}
