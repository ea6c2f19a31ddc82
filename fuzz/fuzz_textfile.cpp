// SPDX-License-Identifier: MIT
// A text file as every reader takes it in: UTF-8 or Windows-1251, told apart and decoded to the
// core's UTF-8 by DecodeText, and written back by EncodeText; the text in the Windows-1251 form
// the check and the dictionary read, and the case of its characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"
#include "core/text/Utf8.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

size_t LineCount(std::string_view text) {
  size_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++lines;
  return lines;
}

bool ValidUtf8(std::string_view text) {
  for (const char *p = text.data(), *end = p + text.size(); p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    if (u.broken) return false;
    p += u.length;
  }
  return true;
}

// The Windows-1251 form of a UTF-8 text, character by character: what has a byte keeps it,
// the rest is one '?' each; counted, with the first one's character and line.
void CheckWindows1251Form(std::string_view text) {
  TextLoss loss;
  const std::string form = ToCp1251(text, &loss);
  if (form != cp1251::FromUtf8(text)) Fail();
  size_t lost = 0, at = 0, line = 1, firstLine = 0;
  char32_t firstCode = 0;
  for (const char *p = text.data(), *end = p + text.size(); p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    const bool has = !u.broken && cp1251::HasByte(u.cp);
    if (at >= form.size()) Fail();
    if (has ? form[at] != cp1251::FromUnicode(u.cp) : form[at] != '?') Fail();
    if (!has && lost++ == 0) {
      firstLine = line;
      firstCode = u.broken ? 0 : u.cp;
    }
    if (*p == '\r' || (*p == '\n' && (p == text.data() || p[-1] != '\r'))) ++line;
    p += u.length;
    ++at;
  }
  if (at != form.size() || loss.count != lost) Fail();
  if (lost > 0 && (loss.firstLine != firstLine || loss.firstCode != firstCode)) Fail();
  if ((lost > 0) == WriteLossMessage(loss, "f").empty()) Fail();
  // Back to UTF-8 it is the text but for the characters lost.
  if (lost == 0 && cp1251::ToUtf8(form) != text) Fail();
}

// The case of a character as the core changes it: on the characters of Windows-1251, the code
// page's own pairs, so names and capitalised variants read as they did in that code page.
void CheckCase(std::string_view bytes, std::string_view text) {
  if (utf8::Lower(cp1251::ToUtf8(bytes)) != cp1251::ToUtf8(cp1251::Lower(bytes))) Fail();
  if (utf8::Upper(cp1251::ToUtf8(bytes)) != cp1251::ToUtf8(cp1251::Upper(bytes))) Fail();
  const std::string lower = utf8::Lower(text), upper = utf8::Upper(text);
  if (ValidUtf8(text) && (!ValidUtf8(lower) || !ValidUtf8(upper))) Fail();
  if (utf8::CharCount(lower) != utf8::CharCount(text) || utf8::CharCount(upper) != utf8::CharCount(text)) Fail();
  if (utf8::Lower(lower) != lower || utf8::Upper(upper) != upper) Fail();
  // A capitalised variant: its first character upper-cased, the rest as it was.
  std::string capitalised = "x" + std::string(text);
  utf8::CapitaliseVariant(capitalised, 1);
  const size_t first = utf8::PrefixBytes(text, 1);
  if (utf8::CharCount(text) > 1) {
    const size_t upFirst = utf8::PrefixBytes(std::string_view(capitalised).substr(1), 1);
    if (capitalised.substr(1, upFirst) != utf8::Upper(text.substr(0, first))) Fail();
    if (std::string_view(capitalised).substr(1 + upFirst) != text.substr(first)) Fail();
  } else if (capitalised.substr(1) != text) {
    Fail();
  }
  const std::string cut(utf8::CutChars(text, 3));
  if (utf8::CharCount(cut) != std::min<size_t>(3, utf8::CharCount(text)) || text.substr(0, cut.size()) != cut) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodedText d = DecodeText(bytes);
  if (!ValidUtf8(d.text)) Fail();
  // Windows-1251 is read whole, every byte a character, and written back byte for byte.
  if (d.form.encoding == TextEncoding::Cp1251) {
    if (d.text != cp1251::ToUtf8(bytes) || d.lost != 0 || d.form.bom) Fail();
    TextLoss loss;
    if (EncodeText(d.text, d.form, &loss) != bytes || loss.count != 0) Fail();
  }
  // Every broken sequence is counted, with a line the text has.
  if ((d.lost == 0) != (d.firstLostLine == 0) || d.firstLostLine > LineCount(d.text)) Fail();
  if (d.lost > d.text.size()) Fail();
  if (d.lost > 0 && d.LossMessage("f").empty()) Fail();
  // A UTF-8 file with nothing broken is written back byte for byte.
  if (d.form.encoding == TextEncoding::Utf8 && d.lost == 0 && EncodeText(d.text, d.form) != bytes) Fail();
  // Any text written in UTF-8, with the mark or without, reads back the same.
  for (bool bom : {false, true}) {
    const DecodedText back = DecodeText(EncodeText(d.text, TextForm{TextEncoding::Utf8, bom}));
    if (back.text != d.text || back.lost != 0) Fail();
  }
  CheckWindows1251Form(d.text);
  CheckWindows1251Form(bytes);  // raw bytes too: a broken sequence is one '?'
  CheckCase(bytes, d.text);
  return 0;
}
