// SPDX-License-Identifier: MIT
#include "core/macros/CollectMacros.h"

#include <string>
#include <unordered_set>

#include "core/macros/MacroSyntax.h"
#include "core/text/CodePage.h"
#include "core/text/Unicode.h"

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

size_t CollectMacros(std::string_view text, char delimiter, TagStore& store) {
  // Without the trim a macro at the very end would keep a trailing tab in its name, since a
  // tab is a name character.
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view t = text.substr(begin, end - begin);

  // The store's name fields in a set: a scan of every line for every macro took minutes on
  // a long text with many names.
  std::unordered_set<std::string> known;
  for (const std::string& line : store.Lines()) known.emplace(TagStore::NameField(line));
  std::unordered_set<std::string_view> seen;  // names as written, already dealt with

  size_t added = 0;
  ScanMacros(t, delimiter, [&](const MacroHit& hit) {
    // A name holding a NUL byte would cut the tag file short at that tag when it is read back,
    // losing every tag after it; such a name comes only from binary junk in the text.
    if (hit.name.empty() || hit.name.find('\0') != std::string_view::npos) return;
    if (!seen.insert(hit.name).second) return;
    if (!known.insert(utf8::Lower(hit.name)).second) return;  // FindTag would find it
    store.AddTag(hit.name, hit.name, kSequentialOrder);
    ++added;
  });
  return added;
}
