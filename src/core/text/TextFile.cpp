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

void TextFormDetector::Add(std::string_view piece) {
  for (char ch : piece) {
    if (ch == '\r' || (ch == '\n' && !lastCr_)) ++breaks_;
    cr_ = cr_ || ch == '\r';
    lf_ = lf_ || ch == '\n';
    lastCr_ = ch == '\r';
  }
  std::string joined;
  if (!carry_.empty()) {
    joined = carry_ + std::string(piece);
    piece = joined;
    carry_.clear();
  }
  if (!started_ && piece.size() < kBom.size() && kBom.starts_with(piece)) {
    carry_.assign(piece);  // too short yet to tell a mark
    return;
  }
  if (!started_) {
    started_ = true;
    bom_ = piece.starts_with(kBom);
  }
  const char* p = piece.data();
  const char* const end = p + piece.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    beyond_ = true;
    const Utf8Char u = DecodeUtf8(p, end);
    if (u.broken && p + u.length == end && end - p < 4) {
      carry_.assign(p, end);  // the rest of it may come with the next piece
      return;
    }
    if (!Canonical(u)) invalid_ = true;
    else multiByte_ = true;
    p += u.length;
  }
}

TextForm TextFormDetector::Form() const {
  const bool lf = lf_ && !cr_;
  if (bom_) return {TextEncoding::Utf8, true, lf};
  if (invalid_ || !carry_.empty() || !multiByte_) return {};
  return {TextEncoding::Utf8, false, lf};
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

namespace {

// Counts a line end at p (CR, or LF not after CR).
inline bool EndsLine(const char* p, const char* begin) {
  return *p == '\r' || (*p == '\n' && (p == begin || p[-1] != '\r'));
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
  DecodedText d;
  d.form = DetectTextForm(bytes);
  if (d.form.encoding == TextEncoding::Cp1251) {
    d.text = cp1251::ToUtf8(bytes);
    return d;
  }
  if (!d.form.bom) {  // DetectTextForm found every sequence whole
    d.text.assign(bytes);
    return d;
  }
  bytes.remove_prefix(kBom.size());
  d.text.reserve(bytes.size());
  size_t line = 1;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    // After the mark a file need not be valid UTF-8: an overlong form or a surrogate counts
    // as broken, like a cut sequence.
    if (!Canonical(u)) {
      if (d.lost++ == 0) d.firstLostLine = line;
      d.text += "\xEF\xBF\xBD";
    } else {
      if (EndsLine(p, begin)) ++line;
      d.text.append(p, u.length);
    }
    p += u.length;
  }
  return d;
}

std::string ToCp1251(std::string_view text, TextLoss* loss) {
  std::string out;
  out.reserve(text.size());
  size_t line = 1;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p < end;) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      if (loss && EndsLine(p, begin)) ++line;
      out += static_cast<char>(b);
      ++p;
      continue;
    }
    const Utf8Char u = DecodeUtf8(p, end);
    const char c = u.broken ? '?' : cp1251::FromUnicode(u.cp);
    if (c == '?' && loss) {
      if (loss->count++ == 0) {
        loss->firstLine = line;
        loss->firstCode = u.broken ? 0 : u.cp;
        if (!u.broken) loss->first.assign(p, u.length);
      }
    }
    out += c;
    p += u.length;
  }
  return out;
}

std::string EncodeText(std::string_view text, TextForm form, TextLoss* loss) {
  if (form.encoding == TextEncoding::Cp1251) return ToCp1251(text, loss);
  // A text that starts with U+FEFF goes after a mark of its own, or reading it back would take
  // that character for the mark.
  std::string out = form.bom || text.starts_with(kBom) ? std::string(kBom) : std::string();
  out += text;
  if (form.lf) {
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != '\r' || i + 1 == out.size() || out[i + 1] != '\n') out[kept++] = out[i];
    out.resize(kept);
  }
  return out;
}

std::string DecodedText::LossMessage(std::string_view fileName) const {
  if (lost == 0) return {};
  return "Файл «" + std::string(fileName) + "» прочитан как UTF-8; испорченных последовательностей байтов " +
         "заменено на «\xEF\xBF\xBD»: " + std::to_string(lost) + ". Первая из них — в строке " +
         std::to_string(firstLostLine) + ".";
}

std::string WriteLossMessage(const TextLoss& loss, std::string_view fileName) {
  if (loss.count == 0) return {};
  std::string first;
  if (loss.first.empty()) {
    first = "испорченная последовательность байтов";
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(loss.firstCode));
    first = "«" + loss.first + "» (" + code + ")";
  }
  return "Файл «" + std::string(fileName) + "» записан в Windows-1251; знаков, которых нет в этой кодировке, " +
         "заменено на «?»: " + std::to_string(loss.count) + ". Первый из них — " + first + " в строке " +
         std::to_string(loss.firstLine) + ".";
}

DecodedText ReadTextFile(const fs::path& path) { return DecodeText(ReadFileBytes(path)); }

void WriteTextFile(const fs::path& path, std::string_view text, TextForm form, TextLoss* loss) {
  WriteFileAtomic(path, EncodeText(text, form, loss));
}

std::string_view EncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1251";
}
