#include "core/settings/Profile.h"

#include <algorithm>
#include <iterator>

#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
  if (i == n) return false;
  constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;  // the magnitude of INT32_MIN
  int64_t v = 0;
  for (; i < n; ++i) {
    int d = HexDigit(text[i]);
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    if (v > kLimit) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

namespace {
constexpr std::string_view kKeys[] = {"1# ", "2# ", "3# ", "5# ", "6# ", "7# ", "8# ",
                                      "9# ", "10#", "11#", "12#", "13#", "14#", "15#"};
}  // namespace

bool HoldsASetting(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.size() > 3 && std::find(std::begin(kKeys), std::end(kKeys), std::string_view(line).substr(0, 3)) !=
                               std::end(kKeys))
      return true;
  return false;
}

void ApplyProfileLines(const std::vector<std::string>& lines, TmyConfig& c, const ProfileFileLoader& load) {
  for (const std::string& line : lines) {
    if (line.size() <= 3) continue;
    std::string_view key(line.data(), 3);
    std::string_view value = std::string_view(line).substr(3);
    if (key == "1# " || key == "2# ") {
      const bool text = key[0] == '1';
      std::string& field = text ? c.TextFileName : c.TagFileName;
      field.assign(value);  // kept even when no file is loaded from it
      if (field.size() > 1 && IsRegularFile(field) && load) load(text ? ProfileFile::Text : ProfileFile::Tags, field);
    } else if (key == "3# ") {
      c.SaveHtml = BoolOr(value, 0);
    } else if (key == "5# ") {
      c.ClearFolder = BoolOr(value, 1);
    } else if (key == "6# ") {
      c.SaveOneFile = BoolOr(value, 1);
    } else if (key == "7# ") {
      int32_t i = IntOr(value, 0);
      if (i < 0 || i > 3) i = 0;
      c.DelimiterIndex = i;
      c.Delimiter = kDelimiters[i];
    } else if (key == "8# ") {
      c.UniqueCheck = BoolOr(value, 1);
    } else if (key == "9# ") {
      c.UniqueLimit = IntOr(value, 80);
    } else if (key == "10#") {
      c.TagPanelWidth = IntOr(value, 378);
    } else if (key == "11#") {
      c.Maximized = BoolOr(value, 0);
    } else if (key == "12#") {
      c.KeyColumnWidth = IntOr(value, 50);
    } else if (key == "13#") {
      c.OneLine = BoolOr(value, 0);
    } else if (key == "14#") {
      c.Lemmatize = BoolOr(value, 1);
    } else if (key == "15#") {
      c.Highlight = BoolOr(value, 1);
    }
  }
}

std::string ProfilePath(const std::string& programDir) { return programDir + "profile.txt"; }

bool ReadProfile(const std::string& programDir, TmyConfig& config, const ProfileFileLoader& load) {
  const std::string path = ProfilePath(programDir);
  if (!IsRegularFile(path)) return false;
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(path));
  if (!HoldsASetting(lines))
    throw NotAProfileError("Файл настроек " + QuotePath(path) +
                           " не удалось прочитать как настройки программы: в нём нет ни одной настройки. "
                           "Взяты настройки по умолчанию; файл будет заменён при закрытии программы.");
  ApplyProfileLines(lines, config, load);
  return true;
}

void SetDefaultFields(TmyConfig& c) {
  c.SaveHtml = 0;
  c.ClearFolder = 1;
  c.TextFileName.clear();
  c.TagFileName.clear();
  c.DelimiterIndex = 0;
  c.Delimiter = kDelimiters[0];
  c.UniqueCheck = 1;
  c.OneLine = 0;
  c.UniqueLimit = 50;
  c.TagPanelWidth = 378;
  c.Maximized = 0;
  c.Lemmatize = 1;
}

std::string ProfileText(const TmyConfig& c) {
  std::vector<std::string> lines;
  if (!c.TextFileName.empty() && FitsOnOneLine(c.TextFileName)) lines.push_back("1# " + c.TextFileName);
  if (!c.TagFileName.empty() && FitsOnOneLine(c.TagFileName)) lines.push_back("2# " + c.TagFileName);
  auto add = [&lines](const char* key, int64_t value) { lines.push_back(key + std::to_string(value)); };
  add("3# ", c.SaveHtml);
  add("5# ", c.ClearFolder);
  add("6# ", c.SaveOneFile);
  add("7# ", c.DelimiterIndex);
  add("8# ", c.UniqueCheck);
  add("9# ", c.UniqueLimit);
  add("10#", c.TagPanelWidth);
  add("11#", c.Maximized);
  add("12#", c.KeyColumnWidth);
  add("13#", c.OneLine);
  add("14#", c.Lemmatize);
  add("15#", c.Highlight);
  return JoinLinesCrLf(lines);
}

void SaveProfile(const std::string& programDir, const TmyConfig& config) {
  WriteFileAtomic(ProfilePath(programDir), ProfileText(config));
}
