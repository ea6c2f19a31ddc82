// SPDX-License-Identifier: MIT
#pragma once
// The tag store: one text line per tag, "name|||order|||variants".

#include <string>
#include <string_view>
#include <vector>

// A tag's order field: 0 takes the variants in turn, any other value draws one at random.
inline constexpr int kSequentialOrder = 0;
inline constexpr int kRandomOrder = 1;

inline constexpr std::string_view TagSeparator = "|||";

struct TagEntry {
  std::string Name;  // at most 255 characters
  int Order = 0;
  std::string Variants;  // at most 255 characters
};

class TagStore {
 public:
  // Appends "lower(name)|||order|||variants".
  void AddTag(std::string_view name, std::string_view variants, int order);
  void ReplaceTag(size_t index, std::string_view name, std::string_view variants, int order);
  // Fills entry from line `index`. A line without "|||" leaves Name empty and the other
  // fields as they were; an order field that is not a decimal integer throws ConversionError.
  void ParseTag(size_t index, TagEntry& entry) const;
  // Index of the first line whose name field equals the lower-cased name, or -1.
  int FindTag(std::string_view name) const;

  size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& Line(size_t index) const { return lines_[index]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
  // A line as it is, for a store held in another form (the dictionary's Windows-1251).
  void AddLine(std::string line) { lines_.push_back(std::move(line)); }
  void Delete(size_t index) { lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index)); }
  void Clear() { lines_.clear(); }

  static std::string BuildLine(std::string_view name, std::string_view variants, int order);
  static void ParseLine(std::string_view line, TagEntry& entry);
  // The text before the first "|||" (empty for a line without one).
  static std::string_view NameField(std::string_view line);
  // The whole variants field as ParseLine finds it, before it is cut to 255 characters
  // (empty for a line without two separators).
  static std::string_view VariantsField(std::string_view line);

  // Whether a name typed by the user reads back as itself from a tag line. The line format
  // has no escape: a name holding "|||" or ending with "|" would move the first separator,
  // and a line break or NUL would split or cut the line in a tag file.
  static bool NameFitsLine(std::string_view name);
  // Variants may hold "|||"; only a line break or NUL would break the line.
  static bool VariantsFitLine(std::string_view variants);

 private:
  std::vector<std::string> lines_;
};
