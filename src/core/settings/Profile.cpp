// SPDX-License-Identifier: MIT
#include "core/settings/Profile.h"

#include <iterator>
#include <variant>

#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

// Turns the lines of a profile into fields of the settings record and back, both ways driven by
// the table of settings. Reading splits the file, refuses it if no line is a setting, then stores
// each value according to the type of the member its key names. Writing walks the same table in
// order and leaves out values that need no line. A malformed number does not stop the reading: the
// row's fallback takes its place.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 256 is stored as 0 and -1 as 255.
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu); }

int32_t IntOr(std::string_view value, int32_t fallback) {
  int32_t v;
  return ParseProfileInt(value, v) ? v : fallback;
}

uint8_t BoolOr(std::string_view value, uint8_t fallback) {
  int32_t v;
  return ParseProfileInt(value, v) ? LowByte(v) : fallback;
}

// A path that holds a line break cannot stand on one line of the file; leaving it out
// keeps the other settings readable.
bool FitsOnOneLine(const std::string& path) { return path.find_first_of("\r\n") == std::string::npos; }

}  // namespace

// On false, value is left unwritten, so callers must not use it.
bool ParseProfileInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Rejects an empty text, and a sign or prefix with no digits after it, such as "-" or "$".
  if (i == n) return false;
  constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;  // the magnitude of INT32_MIN
  int64_t v = 0;
  for (; i < n; ++i) {
    int d = HexDigit(text[i]);
    // HexDigit knows a to f whatever the base, so the comparison with base is what rejects "1a" as
    // a decimal.
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    // Checking after each digit keeps v small enough that the next multiplication cannot overflow
    // int64, however long the text. "$FFFFFFFF" is therefore refused, not read as -1.
    if (v > kLimit) return false;
  }
  if (negative) v = -v;
  // kLimit lets 2147483648 through for the sake of "-2147483648"; without the minus it is refused
  // here.
  if (v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool HoldsASetting(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.size() > 3 && FindProfileSetting(std::string_view(line).substr(0, 3))) return true;
  return false;
}

void ApplyProfileLines(const std::vector<std::string>& lines, TmyConfig& c, const ProfileFileLoader& load) {
  for (const std::string& line : lines) {
    // A key with nothing after it leaves the field as it was; the fallback is not used.
    if (line.size() <= 3) continue;
    const ProfileSetting* s = FindProfileSetting(std::string_view(line).substr(0, 3));
    if (!s) continue;
    const std::string_view value = std::string_view(line).substr(3);
    if (auto path = std::get_if<std::string TmyConfig::*>(&s->member)) {
      std::string& field = c.**path;
      field.assign(value);  // kept even when no file is loaded from it
      // The loader runs in the middle of the reading and sees only the fields set by earlier
      // lines. In a file written by ProfileText, "16#" comes after both paths, so the encoding is
      // not yet applied.
      if (field.size() > 1 && IsRegularFile(field) && load && s->opens) load(*s->opens, field);
    } else if (auto flag = std::get_if<uint8_t TmyConfig::*>(&s->member)) {
      c.** flag = BoolOr(value, static_cast<uint8_t>(s->fallback));
    } else {
      int32_t v = IntOr(value, s->fallback);
      if (s->delimiterIndex) {
        // The range check must come before v indexes kDelimiters, and the row's fallback must
        // itself be a valid index.
        if (v < 0 || v >= static_cast<int32_t>(std::size(kDelimiters))) v = s->fallback;
        c.Delimiter = kDelimiters[v];
      }
      c.*std::get<int32_t TmyConfig::*>(s->member) = v;
    }
  }
}

std::string ProfilePath(const std::string& folder) { return folder + "profile.txt"; }

bool ReadProfile(const std::string& folder, TmyConfig& config, const ProfileFileLoader& load) {
  const std::string path = ProfilePath(folder);
  if (!IsRegularFile(path)) return false;
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(path));
  if (!HoldsASetting(lines))
    throw NotAProfileError("Файл настроек " + QuotePath(path) +
                           " не удалось прочитать как настройки программы: в нём нет ни одной настройки. "
                           "Взяты настройки по умолчанию; файл будет заменён при закрытии программы.");
  ApplyProfileLines(lines, config, load);
  return true;
}

std::string ProfileText(const TmyConfig& c) {
  std::vector<std::string> lines;
  for (const ProfileSetting& s : ProfileSettings()) {
    const std::string key(s.key);
    if (auto path = std::get_if<std::string TmyConfig::*>(&s.member)) {
      const std::string& value = c.**path;
      if (!value.empty() && FitsOnOneLine(value)) lines.push_back(key + value);
    } else if (auto flag = std::get_if<uint8_t TmyConfig::*>(&s.member)) {
      // A missing line leaves a fresh record at its start value, so nothing is lost: "22#" starts
      // at 1, so 1 is left out and 0 is written as "22#0".
      if (s.onlyWhenChanged && c.**flag == s.start) continue;
      // to_string takes the byte as an int, so a flag of 1 is written as the digit "1".
      lines.push_back(key + std::to_string(c.**flag));
    } else {
      const int32_t value = c.*std::get<int32_t TmyConfig::*>(s.member);
      if (s.onlyWhenChanged && value == s.start) continue;
      lines.push_back(key + std::to_string(value));
    }
  }
  return JoinLinesCrLf(lines);
}

void WriteProfile(const std::string& folder, const TmyConfig& config) {
  WriteFileAtomic(ProfilePath(folder), ProfileText(config));
}
