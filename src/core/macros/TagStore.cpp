// SPDX-License-Identifier: MIT
#include "core/macros/TagStore.h"

#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "core/text/Unicode.h"

namespace {
// Counted in characters through utf8::CutChars and applied when a line is parsed; BuildLine stores
// the full text, so an overlong field stays whole in the line.
constexpr size_t kFieldMax = 255;
std::string Cut(std::string_view s) { return std::string(utf8::CutChars(s, kFieldMax)); }
}  // namespace

// Lowers the name but leaves the variants as given: ("Hi", "a|b", 1) becomes "hi|||1|||a|b".
// FindTag relies on this, since it lowers just its argument.
std::string TagStore::BuildLine(std::string_view name, std::string_view variants, int order) {
  std::string line = utf8::Lower(name);
  line += TagSeparator;
  line += std::to_string(order);
  line += TagSeparator;
  line += variants;
  return line;
}

void TagStore::AddTag(std::string_view name, std::string_view variants, int order) {
  lines_.push_back(BuildLine(name, variants, order));
}

void TagStore::ReplaceTag(size_t index, std::string_view name, std::string_view variants, int order) {
  // at() throws std::out_of_range for a bad index, so the store is left unchanged.
  lines_.at(index) = BuildLine(name, variants, order);
}

std::string_view TagStore::NameField(std::string_view line) {
  size_t s = line.find(TagSeparator);
  return s == std::string_view::npos ? std::string_view() : line.substr(0, s);
}

std::string_view TagStore::VariantsField(std::string_view line) {
  size_t first = line.find(TagSeparator);
  if (first == std::string_view::npos) return {};
  size_t second = line.find(TagSeparator, first + 1);  // as ParseLine searches it
  if (second == std::string_view::npos) return {};
  return line.substr(second + TagSeparator.size());
}

void TagStore::ParseLine(std::string_view line, TagEntry& entry) {
  size_t first = line.find(TagSeparator);
  if (first == std::string_view::npos) {
    entry.Name.clear();
    return;
  }
  // Set before the order is checked: when the conversion below throws, entry already has the new
  // name beside its old Order and Variants.
  entry.Name = Cut(line.substr(0, first));
  // The second separator is searched from the character after the first one's first
  // character, so in "a||||0|||x" it overlaps the first: the order field is empty, and that
  // is the conversion error.
  size_t second = line.find(TagSeparator, first + 1);
  size_t orderStart = first + TagSeparator.size();
  std::string_view order;
  // In the overlapping case second is less than orderStart and the length would wrap around as
  // unsigned, hence the guard.
  if (second != std::string_view::npos && second >= orderStart) order = line.substr(orderStart, second - orderStart);
  else if (second != std::string_view::npos) order = std::string_view();
  else order = line.substr(orderStart);  // only one separator: the order field runs to the end
  int value = 0;
  // A line with a single separator ends here whatever its order text: "a|||5" throws too, quoting
  // an empty string.
  if (second == std::string_view::npos || !ParseDecimalInt32(order, value))
    throw ConversionError(QuoteText(second == std::string_view::npos ? std::string_view() : order) +
                          " не является целым числом");
  entry.Order = value;
  size_t after = second + TagSeparator.size();
  entry.Variants = after < line.size() ? Cut(line.substr(after)) : std::string();
}

void TagStore::ParseTag(size_t index, TagEntry& entry) const { ParseLine(lines_.at(index), entry); }

// Linear scan in which the first of several equal names wins. An empty name matches a line without
// a separator, because NameField returns empty for it.
int TagStore::FindTag(std::string_view name) const {
  std::string lowered = utf8::Lower(name);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (NameField(lines_[i]) == lowered) return static_cast<int>(i);
  return -1;
}

namespace {
bool HoldsLineBreak(std::string_view text) {
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
  // stop before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}
}  // namespace

bool TagStore::NameFitsLine(std::string_view name) {
  if (name.find(TagSeparator) != std::string_view::npos) return false;
  // "a|" would be stored as "a||||0|||x", whose first separator is found at index 1, so the name
  // would read back as "a".
  if (!name.empty() && name.back() == '|') return false;
  return !HoldsLineBreak(name);
}

bool TagStore::VariantsFitLine(std::string_view variants) { return !HoldsLineBreak(variants); }
