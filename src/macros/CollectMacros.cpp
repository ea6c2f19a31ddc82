#include "macros/CollectMacros.h"

#include "macros/MacroSyntax.h"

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

  size_t added = 0;
  ScanMacros(t, delimiter, [&](const MacroHit& hit) {
    // A name holding a NUL byte would cut the tag file short at that tag when it is read back,
    // losing every tag after it; such a name comes only from binary junk in the text.
    if (hit.name.empty() || hit.name.find('\0') != std::string_view::npos) return;
    if (store.FindTag(hit.name) != -1) return;
    store.AddTag(hit.name, hit.name, static_cast<int>(TagOrder::Sequential));
    ++added;
  });
  return added;
}
