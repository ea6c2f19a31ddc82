// SPDX-License-Identifier: MIT
// A text file as every reader takes it in: UTF-8 or Windows-1251, told apart and converted to
// the core's Windows-1251 by DecodeText, and written back by EncodeText.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/TextFile.h"

namespace {

size_t LineCount(std::string_view text) {
  size_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodedText d = DecodeText(bytes);
  // Windows-1251 is kept byte for byte, with nothing lost.
  if (d.form.encoding == TextEncoding::Cp1251 && (d.text != bytes || d.lost != 0 || d.form.bom)) __builtin_trap();
  // Every loss is counted, with a line the text has; a character lost becomes one '?'.
  if ((d.lost == 0) != (d.firstLostLine == 0) || d.firstLostLine > LineCount(d.text)) __builtin_trap();
  if (d.lost > d.text.size()) __builtin_trap();
  if (d.lost > 0 && d.LossMessage("f").empty()) __builtin_trap();
  // A UTF-8 file with nothing lost is written back byte for byte.
  if (d.form.encoding == TextEncoding::Utf8 && d.lost == 0 && EncodeText(d.text, d.form) != bytes) __builtin_trap();
  // Any text written in UTF-8, with the mark or without, reads back the same.
  for (bool bom : {false, true}) {
    const DecodedText back = DecodeText(EncodeText(d.text, TextForm{TextEncoding::Utf8, bom}));
    if (back.text != d.text || back.lost != 0) __builtin_trap();
  }
  return 0;
}
