// SPDX-License-Identifier: MIT
#pragma once
// The variants of every tag for one generation run, and the choice of one variant per macro.

#include <string>
#include <string_view>
#include <vector>

#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Random.h"

// The lists of one run, built once from the tag store and not read again from their sources.
struct VariantLists {
  std::vector<std::vector<std::string>> lists;  // one per tag, in store order
  std::vector<int> orders;                      // each tag's Order; non-zero means random
  int textCount = 0;                            // length of the longest list; 0 for an empty store
  std::vector<fs::path> files;                  // the variants files read
  std::vector<std::string> notices;             // what reading them as UTF-8 could not keep
  // Each variant in the form the uniqueness check reads, Windows-1251 ('?' for what it lacks),
  // in the same places; empty until AddComparisonForms.
  std::vector<std::vector<std::string>> compareLists;
};

// Fills compareLists, once for a run that checks its texts.
void AddComparisonForms(VariantLists& lists);

// A tag line whose order field is no number: what() is ParseTag's message, and `index` the
// line's place in the store (a tag file's line number less one).
class TagLineError : public ConversionError {
 public:
  TagLineError(const std::string& message, size_t index) : ConversionError(message), index(index) {}
  size_t index;
};

// Splits a variants string at every '&'. An empty text gives one empty variant.
std::vector<std::string> SplitVariants(std::string_view text);

// Turns every tag's variants string into its list. A string that names a file gives the
// file's lines; a leading backslash stands for programDir (a file-system path ending with
// '/'), and the further backslashes of such a name separate folders. Throws TagLineError for
// a bad order field, and AppError for a file that exists but cannot be read or is no regular
// file, for a name with a leading backslash that leads out of programDir (through ".." or a
// symbolic link) and for one that names no file there, and for variants files of more than
// kMaxVariantFileLines lines together.
VariantLists BuildVariantLists(const TagStore& tags, std::string_view programDir);

// The variants files BuildVariantLists would read for these tags, found as it finds them but
// not read. Throws as it does for a bad order field, a name leading out of programDir and a
// backslash name that names no file.
std::vector<fs::path> VariantsFiles(const TagStore& tags, std::string_view programDir);

// A run holds at most this many lines of variants files, all its files together: each line is
// a string of its own, so a file of short lines would take many times its size.
inline constexpr size_t kMaxVariantFileLines = 10'000'000;

// The length of every tag's list and its order, read as BuildVariantLists reads them (and
// refused where it refuses), but with a variants file's lines counted as they are read and
// never kept, so a list of any length takes no memory.
struct VariantListSizes {
  std::vector<size_t> lengths;  // one per tag, in store order
  std::vector<int> orders;
  int textCount = 0;
};
VariantListSizes CountVariantLists(const TagStore& tags, std::string_view programDir);

// True when the name's first character equals its own upper-case form (a digit counts).
// An empty name gives false.
bool StartsUpper(std::string_view name);

// The variant of tag `index` for text `n`: sequential tags take n modulo the list's length,
// random tags draw anew from rng on every call. A tag with an empty list gives the empty
// string and draws nothing.
inline std::string_view PickVariant(const VariantLists& lists, size_t index, int n, Random& rng) {
  const std::vector<std::string>& list = lists.lists[index];
  if (list.empty()) return {};
  if (lists.orders[index] != 0) return list[rng.Below(static_cast<uint32_t>(list.size()))];
  return list[static_cast<size_t>(n) % list.size()];
}

// The place in its list of the variant PickVariant gives, drawn as it draws; -1 for an empty list.
inline long PickVariantIndex(const VariantLists& lists, size_t index, int n, Random& rng) {
  const size_t size = lists.lists[index].size();
  if (size == 0) return -1;
  if (lists.orders[index] != 0) return static_cast<long>(rng.Below(static_cast<uint32_t>(size)));
  return static_cast<long>(static_cast<size_t>(n) % size);
}
