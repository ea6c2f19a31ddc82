// SPDX-License-Identifier: MIT
#include "core/text/CodePage.h"

#include "core/text/Unicode.h"
#include "core/text/Utf8.h"

namespace cp1251 {
namespace {

// clang-format off
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

char32_t LowerCodePoint(char32_t u) {
  // Covers exactly the case pairs of the code page; a code point with no pair comes back
  // unchanged. Two offsets are needed: Ё (U+0401) plus 0x50 gives ё (U+0451), while А (U+0410)
  // plus 0x20 gives а (U+0430).
  if (u >= 'A' && u <= 'Z') return u + 32;
  if (u >= 0x0400 && u <= 0x040F) return u + 0x50;
  if (u >= 0x0410 && u <= 0x042F) return u + 0x20;
  // Ґ and ґ are neighbours, outside both ranges above.
  if (u == 0x0490) return 0x0491;
  return u;
}

// The exact inverse of LowerCodePoint; a pair added to one must be added to the other.
char32_t UpperCodePoint(char32_t u) {
  if (u >= 'a' && u <= 'z') return u - 32;
  if (u >= 0x0450 && u <= 0x045F) return u - 0x50;
  if (u >= 0x0430 && u <= 0x044F) return u - 0x20;
  if (u == 0x0491) return 0x0490;
  return u;
}

// Byte-indexed tables, filled by going through Unicode once so that later lookups cost one array
// read.
struct Tables {
  std::array<unsigned char, 256> lower{};
  std::array<unsigned char, 256> upper{};
  std::array<bool, 256> word{};
  Tables() {
    for (int b = 0; b < 256; ++b) {
      // Both cases of every pair have a byte in kHigh, so FromUnicode gives '?' here only for '?'
      // itself.
      lower[b] = static_cast<unsigned char>(FromUnicode(LowerCodePoint(ToUnicode(b))));
      upper[b] = static_cast<unsigned char>(FromUnicode(UpperCodePoint(ToUnicode(b))));
    }
    for (char c : WordChars) word[static_cast<unsigned char>(c)] = true;
    // Must follow the filling of `lower`. WordChars holds lower-case letters only, so this pass
    // lets 'A' (0x41) take the flag of 'a' (0x61). Updating in place is harmless because a
    // lower-case byte maps to itself.
    for (int b = 0; b < 256; ++b) word[b] = word[lower[b]];
  }
};

// Built on the first call, and only once even when threads call together.
const Tables& T() {
  static const Tables tables;
  return tables;
}

}  // namespace

char32_t ToUnicode(unsigned char byte) { return byte < 0x80 ? char32_t(byte) : char32_t(kHigh[byte - 0x80]); }

char FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // 128 entries: a linear probe is cheaper than it looks and keeps one table as the truth.
  static const auto reverse = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> r{};
    for (int i = 0; i < 128; ++i) r[i] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
    return r;
  }();
  // А to я lie in one unbroken run at 0xC0-0xFF, so the commonest letters skip the probe: U+0430
  // gives 0xC0 + 0x20 = 0xE0.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  for (const auto& [u, b] : reverse)
    if (u == cp) return static_cast<char>(b);
  // The same value a real '?' gives, so a caller that must tell them apart needs HasByte or the
  // code point.
  return '?';
}

bool HasByte(char32_t cp) { return cp == '?' || FromUnicode(cp) != '?'; }

std::string ToUtf8(std::string_view text) {
  std::string out;
  // Two bytes suffice for a Cyrillic letter; characters such as € take three, and then the string
  // may grow.
  out.reserve(text.size() * 2);
  for (char c : text) utf8::Append(out, ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end) {
    const Utf8Char u = DecodeUtf8(p, end);
    out += u.broken ? '?' : FromUnicode(u.cp);
    // A broken sequence is skipped by its decoded length too, which must be above zero for the
    // loop to end.
    p += u.length;
  }
  return out;
}

const std::array<unsigned char, 256>& LowerBytes() { return T().lower; }

char Lower(char c) { return static_cast<char>(T().lower[static_cast<unsigned char>(c)]); }
char Upper(char c) { return static_cast<char>(T().upper[static_cast<unsigned char>(c)]); }

// Case changes byte for byte, so length and offsets stay those of the input.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace cp1251

// "абвгдеёжзийклмнопрстуфхцчшщъьыэюя1234567890qwertyuiopasdfghjklzxcvbnm_" in Windows-1251.
const std::string_view WordChars =
    "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4"
    "\xF5\xF6\xF7\xF8\xF9\xFA\xFC\xFB\xFD\xFE\xFF"
    "1234567890qwertyuiopasdfghjklzxcvbnm_";

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
bool IsWordChar(char c) { return cp1251::T().word[static_cast<unsigned char>(c)]; }

std::string QuoteText(std::string_view text, size_t maxChars) {
  // Counts characters but returns bytes, so the cut falls between characters; a cut at the full
  // size means nothing was dropped.
  const size_t cut = utf8::PrefixBytes(text, maxChars);
  if (cut == text.size()) return "«" + std::string(text) + "»";
  return "«" + std::string(text.substr(0, cut)) + "…»";
}

std::string QuoteCp1251(std::string_view text, size_t maxChars) {
  // One byte is one character here, so size() is compared directly and only the kept part is
  // converted.
  if (text.size() <= maxChars) return "«" + cp1251::ToUtf8(text) + "»";
  return "«" + cp1251::ToUtf8(text.substr(0, maxChars)) + "…»";
}
