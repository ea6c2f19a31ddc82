// SPDX-License-Identifier: MIT
#pragma once
// The macros of a text that a run substitutes: those whose tag is in the store. The run, the
// count of possible texts and the spintax export read a template through this one scan.

#include <string_view>
#include <unordered_map>

#include "core/macros/MacroSyntax.h"
#include "core/macros/TagStore.h"

// FindTag through a hash map: the first line of each name field wins, as in FindTag.
class TagLookup {
 public:
  explicit TagLookup(const TagStore& tags);
  // Index of the first line whose name field equals the lower-cased name, or -1.
  int Find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, int> first_;
};

// Calls f(hit, tag) for every macro of the text a run substitutes, in text order, with the
// store index of its tag. Macros not in the store and macros with an empty name are passed
// over: they stay in the text as written.
template <typename F>
void ForEachTaggedMacro(std::string_view text, char delimiter, const TagLookup& lookup, F&& f) {
  std::unordered_map<std::string_view, int> seen;  // each distinct name looked up once
  size_t covered = 0;
  ScanMacros(text, delimiter, [&](const MacroHit& hit) {
    // An empty name is never a macro of its own; a hit inside a name already taken (only
    // possible with a delimiter that does not end names) is left alone too.
    if (hit.name.empty() || hit.pos < covered) return;
    auto [it, fresh] = seen.try_emplace(hit.name, -1);
    if (fresh) it->second = lookup.Find(hit.name);
    if (it->second < 0) return;
    covered = hit.pos + 1 + hit.name.size();
    f(hit, it->second);
  });
}
