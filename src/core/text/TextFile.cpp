// SPDX-License-Identifier: MIT
#include "core/text/TextFile.h"

#include <cstdio>

#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whether the decoder's character is UTF-8 as the standard allows it: no overlong form, no
// surrogate, nothing past U+10FFFF. A Windows-1251 text rarely reads as such by chance.
bool Canonical(const Utf8Char& u) {
  // Must come first: a broken sequence carries U+FFFD, which would pass the range checks below.
  if (u.broken) return false;
  // The least code point that needs each length, indexed by length; a decoded length is 1 to 4, so
  // entry 0 is a filler. The bytes C0 80 decode to 0 with length 2, below 0x80, and are refused as
  // overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (u.cp < kLeast[u.length]) return false;
  return u.cp <= 0x10FFFF && (u.cp < 0xD800 || u.cp > 0xDFFF);
}

// Lines that end with LF alone: an LF and no CR anywhere.
bool LfLines(std::string_view bytes) {
  return bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
}

}  // namespace

TextForm DetectTextForm(std::string_view bytes) {
  // The mark alone decides, and the bytes after it are not checked, which is why DecodeText has to
  // cope with broken sequences.
  if (bytes.starts_with(kBom)) return {TextEncoding::Utf8, true, LfLines(bytes)};
  bool multiByte = false;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    const Utf8Char u = DecodeUtf8(p, end);
    // One bad sequence anywhere makes the whole file Windows-1251, the default form.
    if (!Canonical(u)) return {};
    multiByte = true;
    p += u.length;
  }
  // Pure ASCII reads the same in both encodings and is reported as Windows-1251, with lf left
  // false even when its lines end with LF.
  if (!multiByte) return {};
  return {TextEncoding::Utf8, false, LfLines(bytes)};
}

bool AlsoWindows1251(std::string_view bytes) {
  const TextForm form = DetectTextForm(bytes);
  if (form.encoding != TextEncoding::Utf8 || form.bom) return false;
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    // Every sequence is known to be canonical by now. A real '?' takes one byte, so '?' from a
    // longer sequence can only mean that the character has no Windows-1251 form.
    if (u.length > 1 && cp1251::FromUnicode(u.cp) != '?') return false;
    p += u.length;
  }
  return true;
}

DecodedText DecodeText(std::string_view bytes) {
  DecodedText d;
  d.form = DetectTextForm(bytes);
  if (d.form.encoding == TextEncoding::Cp1251) {
    d.text.assign(bytes);
    return d;
  }
  if (d.form.bom) bytes.remove_prefix(kBom.size());
  d.text.reserve(bytes.size());
  size_t line = 1;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    // After the mark a file need not be valid UTF-8: an overlong form or a surrogate counts
    // as broken, like a cut sequence.
    const bool broken = !Canonical(u);
    const char c = broken ? '?' : cp1251::FromUnicode(u.cp);
    // A question mark that stands in the file itself is not a loss.
    if (c == '?' && (broken || u.cp != '?')) {
      if (d.lost++ == 0) {
        d.firstLostLine = line;
        d.firstLostCode = broken ? 0 : u.cp;
        if (!broken) d.firstLost.assign(p, u.length);
      }
    }
    // Counted after the loss is recorded, so a character belongs to the line its break ends. A CR
    // LF counts once, at the CR; the test for begin keeps p[-1] inside the text.
    if (c == '\r' || (c == '\n' && (p == begin || p[-1] != '\r'))) ++line;
    d.text += c;
    p += u.length;
  }
  return d;
}

std::string EncodeText(std::string_view text, TextForm form) {
  if (form.encoding == TextEncoding::Cp1251) return std::string(text);
  std::string out = form.bom ? std::string(kBom) : std::string();
  out += cp1251::ToUtf8(text);
  if (form.lf) {
    // Compacts in place: kept never runs ahead of i, so no unread byte is overwritten. "a\r\nb"
    // shrinks from 4 bytes to 3, while a CR without an LF after it stays.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != '\r' || i + 1 == out.size() || out[i + 1] != '\n') out[kept++] = out[i];
    out.resize(kept);
  }
  return out;
}

std::string DecodedText::LossMessage(std::string_view fileName) const {
  if (lost == 0) return {};
  std::string first;
  // DecodeText leaves firstLost empty only when the first loss was a broken sequence, which has no
  // code point to show.
  if (firstLost.empty()) {
    first = "испорченная последовательность байтов";
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(firstLostCode));
    first = "«" + firstLost + "» (" + code + ")";
  }
  return "Файл «" + std::string(fileName) + "» прочитан как UTF-8; знаков, которых нет в кодировке Windows-1251, " +
         "заменено на «?»: " + std::to_string(lost) + ". Первый из них — " + first + " в строке " +
         std::to_string(firstLostLine) + ".";
}

DecodedText ReadTextFile(const fs::path& path) { return DecodeText(ReadFileBytes(path)); }

void WriteTextFile(const fs::path& path, std::string_view text, TextForm form) {
  WriteFileAtomic(path, EncodeText(text, form));
}

std::string_view EncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1251";
}
