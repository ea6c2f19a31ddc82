// SPDX-License-Identifier: MIT
// The Rich Text Format reader on any bytes: it never fails, gives Windows-1251 text with
// CR LF line ends and no other control bytes but the tab, and style runs that lie inside the
// text, in order, without overlap.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/template/RtfReader.h"

namespace {
[[noreturn]] void Fail() { __builtin_trap(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const rtf::RtfDocument doc = rtf::ReadRtf(bytes);
  const std::string& t = doc.text;
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == '\r') {
      if (i + 1 == t.size() || t[i + 1] != '\n') Fail();
      ++i;
    } else if (c < 32 && c != '\t') {
      Fail();
    }
  }
  size_t end = 0;
  for (const rtf::StyleRun& r : doc.runs) {
    if (r.length == 0 || r.start < end || r.start + r.length > t.size()) Fail();
    if (!r.bold && !r.italic && !r.underline) Fail();
    end = r.start + r.length;
  }
  if (rtf::RtfToText(bytes) != t) Fail();
  return 0;
}
