// SPDX-License-Identifier: MIT
#include "core/text/Unicode.h"

#include "core/text/Utf8.h"

namespace utf8 {

// Picks the sequence length from the code point's range, then puts six payload bits into each
// continuation byte: U+0416 gives D0 96. The value isn't checked, so the caller must pass a
// Unicode scalar value; a surrogate would come out as three bytes that DecodeUtf8 reports as
// broken.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t CharCount(std::string_view text) {
  size_t n = 0;
  // Continuation bytes begin no character; a stray one still counts, as DecodeUtf8 reads it.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // The length is at least 1 even for a broken sequence, so the walk always ends; E2 82 followed
    // by "A" counts as two characters.
    p += DecodeUtf8(p, end).length;
    ++n;
  }
  return n;
}

size_t PrefixBytes(std::string_view text, size_t chars) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  // Stepping by whole decoded lengths means the cut never falls inside a sequence, and the result
  // never exceeds the text's size.
  for (; chars > 0 && p < end; --chars) p += DecodeUtf8(p, end).length;
  return static_cast<size_t>(p - begin);
}

namespace {

// Pairs of an upper-case letter at an even code point and its lower-case form just after it
// (or the other way round when `oddUpper`), over a range.
bool InPairs(char32_t cp, char32_t first, char32_t last) { return cp >= first && cp <= last; }

}  // namespace

char32_t LowerChar(char32_t u) {
  if (u < 0x80) return u >= 'A' && u <= 'Z' ? u + 32 : u;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no case.
  if ((u >= 0xC0 && u <= 0xDE && u != 0xD7)) return u + 32;
  if (u == 0x178) return 0xFF;
  // In these ranges the capital is the even code point: 0x100 becomes 0x101, and an odd one is
  // already lower-case. The gaps matter: 0x130, 0x138, 0x149 and 0x178 don't follow the pairing.
  if (InPairs(u, 0x100, 0x12F) || InPairs(u, 0x132, 0x137) || InPairs(u, 0x14A, 0x177) || InPairs(u, 0x460, 0x481) ||
      InPairs(u, 0x48A, 0x4BF) || InPairs(u, 0x4D0, 0x52F) || InPairs(u, 0x1E00, 0x1E95) || InPairs(u, 0x1EA0, 0x1EFF))
    return (u & 1) ? u : u + 1;
  // Here the parity is reversed, the capital being odd: 0x139 becomes 0x13A.
  if (InPairs(u, 0x139, 0x148) || InPairs(u, 0x179, 0x17E) || InPairs(u, 0x4C1, 0x4CE)) return (u & 1) ? u + 1 : u;
  if (u == 0x130) return 'i';
  if (u == 0x4C0) return 0x4CF;
  if (u == 0x386) return 0x3AC;
  if (u >= 0x388 && u <= 0x38A) return u + 37;
  if (u == 0x38C) return 0x3CC;
  if (u == 0x38E || u == 0x38F) return u + 63;
  // 0x3A2 is left out because no letter is assigned there; its offset would land on the final
  // sigma, 0x3C2.
  if ((u >= 0x391 && u <= 0x3A1) || (u >= 0x3A3 && u <= 0x3AB)) return u + 32;
  if (u >= 0x400 && u <= 0x40F) return u + 0x50;
  if (u >= 0x410 && u <= 0x42F) return u + 0x20;
  if (u >= 0x531 && u <= 0x556) return u + 0x30;
  if (u >= 0xFF21 && u <= 0xFF3A) return u + 32;
  if (u == 0x1C4 || u == 0x1C7 || u == 0x1CA) return u + 2;  // Ǆ Ǉ Ǌ
  if (u == 0x1C5 || u == 0x1C8 || u == 0x1CB) return u + 1;  // their title-case forms
  return u;
}

char32_t UpperChar(char32_t u) {
  if (u < 0x80) return u >= 'a' && u <= 'z' ? u - 32 : u;
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 32;
  if (u == 0xFF) return 0x178;
  // The micro sign stays, as in Windows-1251, which has it and no capital of it: a capitalised
  // variant of a Windows-1251 file keeps its bytes.
  if (InPairs(u, 0x100, 0x12F) || InPairs(u, 0x132, 0x137) || InPairs(u, 0x14A, 0x177) || InPairs(u, 0x460, 0x481) ||
      InPairs(u, 0x48A, 0x4BF) || InPairs(u, 0x4D0, 0x52F) || InPairs(u, 0x1E00, 0x1E95) || InPairs(u, 0x1EA0, 0x1EFF))
    return (u & 1) ? u - 1 : u;
  if (InPairs(u, 0x139, 0x148) || InPairs(u, 0x179, 0x17E) || InPairs(u, 0x4C1, 0x4CE)) return (u & 1) ? u : u - 1;
  // The dotless i and, below, the long s share a capital with a plain ASCII letter, so lowering
  // the result doesn't bring them back, and their UTF-8 shrinks from two bytes to one.
  if (u == 0x131) return 'I';
  if (u == 0x17F) return 'S';
  if (u == 0x4CF) return 0x4C0;
  if (u == 0x3AC) return 0x386;
  if (u >= 0x3AD && u <= 0x3AF) return u - 37;
  if (u == 0x3CC) return 0x38C;
  if (u == 0x3CD || u == 0x3CE) return u - 63;
  // Final sigma shares its capital with 0x3C3, so it needs its own line; subtracting 32 would give
  // the unassigned 0x3A2.
  if (u == 0x3C2) return 0x3A3;
  if ((u >= 0x3B1 && u <= 0x3C1) || (u >= 0x3C3 && u <= 0x3CB)) return u - 32;
  if (u >= 0x450 && u <= 0x45F) return u - 0x50;
  if (u >= 0x430 && u <= 0x44F) return u - 0x20;
  if (u >= 0x561 && u <= 0x586) return u - 0x30;
  if (u >= 0xFF41 && u <= 0xFF5A) return u - 32;
  if (u == 0x1C6 || u == 0x1C9 || u == 0x1CC) return u - 2;  // ǆ ǉ ǌ
  if (u == 0x1C5 || u == 0x1C8 || u == 0x1CB) return u - 1;
  return u;
}

namespace {

template <char32_t (*Map)(char32_t)>
std::string Mapped(std::string_view text) {
  std::string out;
  // No mapping here lengthens a character's UTF-8, so this one reservation holds the whole result.
  out.reserve(text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      out += static_cast<char>(Map(c));
      ++p;
      continue;
    }
    const Utf8Char u = DecodeUtf8(p, end);
    const char32_t m = u.broken ? u.cp : Map(u.cp);
    if (u.broken || m == u.cp) out.append(p, u.length);  // a broken sequence keeps its bytes
    else Append(out, m);
    p += u.length;
  }
  return out;
}

}  // namespace

std::string Lower(std::string_view text) { return Mapped<LowerChar>(text); }
std::string Upper(std::string_view text) { return Mapped<UpperChar>(text); }

void UpperCharAt(std::string& text, size_t at) {
  if (at >= text.size()) return;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') text[at] = static_cast<char>(c - 32);
    return;
  }
  const Utf8Char u = DecodeUtf8(text.data() + at, text.data() + text.size());
  if (u.broken) return;
  const char32_t m = UpperChar(u.cp);
  if (m == u.cp) return;
  std::string form;
  Append(form, m);
  // The byte count may change (C4 B1 becomes the single byte "I"), so byte offsets past `at` taken
  // before the call may no longer hold.
  text.replace(at, u.length, form);
}

void CapitaliseVariant(std::string& text, size_t at) {
  // The variant runs from `at` to the end of the text. `at` may equal the size, giving an empty
  // variant, but a larger one makes substr throw std::out_of_range.
  const std::string_view variant = std::string_view(text).substr(at);
  // Size alone can't tell one character from several: "ж" is two bytes, but its first character
  // takes them all, so it stays as it is.
  if (variant.size() > 1 && PrefixBytes(variant, 1) < variant.size()) UpperCharAt(text, at);
}

bool StartsUpper(std::string_view text) {
  if (text.empty()) return false;
  const Utf8Char u = DecodeUtf8(text.data(), text.data() + text.size());
  // A broken sequence counts as upper-case, and so does a letter UpperChar leaves alone, such as
  // "ß".
  return u.broken || UpperChar(u.cp) == u.cp;
}

}  // namespace utf8
