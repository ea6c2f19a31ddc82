// SPDX-License-Identifier: MIT
// profile.txt as start-up reads it: the lines applied to a fresh record, then written and
// read again. The record must stay usable whatever the file holds, and a saved profile
// must read back into the same record.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/Config.h"
#include "core/settings/Profile.h"
#include "core/text/Lines.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

// A second, plain reading of the integer form, to hold the parser to it.
bool ReferenceInt(std::string_view t, int32_t& out) {
  size_t i = t.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  int base = 10;
  if (t.substr(i, 2) == "0x" || t.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  } else if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
    base = 16;
    i += 1;
  }
  std::string digits(t.substr(i));
  if (digits.empty()) return false;
  for (char c : digits) {
    bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  // Leading zeros cannot overflow; strip them so strtoll sees the magnitude only.
  size_t nz = digits.find_first_not_of('0');
  digits = nz == std::string::npos ? "0" : digits.substr(nz);
  if (digits.size() > 10) return false;
  long long v = std::strtoll(digits.c_str(), nullptr, base);
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool SameRecord(const TmyConfig& a, const TmyConfig& b) {
  return a.TextFileName == b.TextFileName && a.TagFileName == b.TagFileName && a.SaveHtml == b.SaveHtml &&
         a.ClearFolder == b.ClearFolder && a.DelimiterIndex == b.DelimiterIndex && a.Delimiter == b.Delimiter &&
         a.SaveOneFile == b.SaveOneFile && a.UniqueCheck == b.UniqueCheck && a.OneLine == b.OneLine &&
         a.Lemmatize == b.Lemmatize && a.Highlight == b.Highlight && a.UniqueLimit == b.UniqueLimit &&
         a.TagPanelWidth == b.TagPanelWidth && a.KeyColumnWidth == b.KeyColumnWidth && a.Maximized == b.Maximized;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = SplitLines(bytes);

  // Every value, read as an integer, agrees with the plain reading.
  for (const std::string& line : lines) {
    if (line.size() <= 3) continue;
    std::string_view value = std::string_view(line).substr(3);
    int32_t got = 0, want = 0;
    bool ok = ParseProfileInt(value, got);
    if (ok != ReferenceInt(value, want) || (ok && got != want)) Fail();
  }

  TmyConfig config;
  config.SetStartValues();
  // The file names are only remembered here; nothing is loaded.
  ApplyProfileLines(lines, config, nullptr);
  if (config.DelimiterIndex < 0 || config.DelimiterIndex > 3) Fail();
  if (config.Delimiter != '\0' && config.Delimiter != kDelimiters[config.DelimiterIndex]) Fail();

  // A profile without a delimiter line reads back without one too; give it the default so
  // the comparison below covers the written "7# " line.
  if (config.Delimiter == '\0') config.Delimiter = kDelimiters[config.DelimiterIndex];
  const std::string written = ProfileText(config);
  TmyConfig again;
  again.SetStartValues();
  ApplyProfileLines(SplitLines(written), again, nullptr);
  // Paths that cannot stand on one line are left out of the file.
  if (config.TextFileName.find_first_of("\r\n") != std::string::npos) config.TextFileName.clear();
  if (config.TagFileName.find_first_of("\r\n") != std::string::npos) config.TagFileName.clear();
  if (!SameRecord(config, again)) Fail();
  return 0;
}
