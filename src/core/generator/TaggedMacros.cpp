// SPDX-License-Identifier: MIT
#include "core/generator/TaggedMacros.h"

#include "core/text/Unicode.h"

// Indexes tags by name field; emplace keeps the first duplicate, and the keys are views whose text
// must outlive the map.
TagLookup::TagLookup(const TagStore& tags) {
  first_.reserve(tags.Count());
  for (size_t i = 0; i < tags.Count(); ++i) first_.emplace(TagStore::NameField(tags.Line(i)), static_cast<int>(i));
}

int TagLookup::Find(std::string_view name) const {
  auto it = first_.find(utf8::Lower(name));
  return it == first_.end() ? -1 : it->second;
}
