// SPDX-License-Identifier: MIT
// The spintax reader: whatever it reads, it refuses with SpintaxError or gives tags that a
// tag holds (two to 1,000 one-line variants, fresh names) and one macro per group; and for
// text without markup, the export of the import reads back into the same template and tags.
// Input: one byte choosing the delimiter, then the spintax text.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/generator/Generate.h"
#include "core/macros/MacroSyntax.h"
#include "core/spintax/Spintax.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

struct Read {
  SpintaxImport import;
  TagStore tags;       // the new tags, their variants in `lists`
  VariantLists lists;  // as a run would build them
};

Read Import(std::string_view text, char delimiter) {
  Read r{ImportSpintax(text, delimiter, TagStore()), {}, {}};
  for (const SpintaxTag& tag : r.import.tags) {
    r.tags.AddTag(tag.name, "-", kRandomOrder);
    r.lists.lists.push_back(tag.variants);
    r.lists.orders.push_back(1);
    r.lists.textCount = std::max(r.lists.textCount, static_cast<int>(tag.variants.size()));
  }
  return r;
}

void Check(std::string_view text, char delimiter) {
  Read r;
  try {
    r = Import(text, delimiter);
  } catch (const SpintaxError&) {
    return;
  }
  (void)SpintaxNotesMessage(text, r.import.notes);

  std::set<std::string> names;
  bool plain = text.find('<') == std::string_view::npos;
  for (const SpintaxTag& tag : r.import.tags) {
    if (!names.insert(tag.name).second) Fail();
    if (tag.variants.size() < 2 || tag.variants.size() > kMaxSpintaxVariants) Fail();
    for (const std::string& v : tag.variants) {
      if (v.find_first_of("\r\n") != std::string::npos) Fail();
      if (v.find_first_of("{}|") != std::string::npos) plain = false;
    }
  }
  // One macro of a new tag for each group read, found by the run's own scan: no macro of the
  // text reads as one of them.
  size_t macros = 0;
  ForEachTaggedMacro(r.import.templ, delimiter, TagLookup(r.tags), [&](const MacroHit&, int) { ++macros; });
  if (macros != r.import.groups) Fail();

  const SpintaxExport exported = ExportSpintax(r.import.templ, delimiter, r.tags, r.lists);
  if (!exported.sequentialTags.empty()) Fail();
  if (!plain) return;
  const Read again = Import(exported.text, delimiter);
  if (again.import.templ != r.import.templ || again.import.tags.size() != r.import.tags.size()) Fail();
  for (size_t i = 0; i < r.import.tags.size(); ++i)
    if (again.import.tags[i].name != r.import.tags[i].name ||
        again.import.tags[i].variants != r.import.tags[i].variants)
      Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiter = kDelimiters[data[0] % 4];
  Check(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), delimiter);
  return 0;
}
