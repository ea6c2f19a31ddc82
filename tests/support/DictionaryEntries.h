// SPDX-License-Identifier: MIT
#pragma once
// A dictionary's entries copied out as plain values, to compare whole dictionaries and to hold
// what an entry read before a change.

#include <cstdint>
#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"

struct EntrySnapshot {
  int32_t id;
  std::string text;
  int32_t morphology;
  std::vector<int32_t> links;
  bool operator==(const EntrySnapshot&) const = default;
};

inline EntrySnapshot Snap(const TudWord& w) {
  return {w.Id(), std::string(w.Text()), w.Morphology, {w.Synonyms().begin(), w.Synonyms().end()}};
}

inline std::vector<EntrySnapshot> Entries(const TudDictionary& d) {
  std::vector<EntrySnapshot> out;
  for (int32_t p = 0; p < d.Count(); ++p) out.push_back(Snap(d.GetWord(p)));
  return out;
}
