// The macro scan over a template, and collecting its macros into tags.
// Input: one byte choosing the delimiter, then the template.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Config.h"
#include "macros/CollectMacros.h"
#include "macros/MacroSyntax.h"
#include "macros/TagFile.h"
#include "macros/TagStore.h"
#include "text/CodePage.h"
#include "text/Lines.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

void CheckScan(std::string_view text, char delimiter) {
  size_t hits = 0;
  size_t last = 0;
  ScanMacros(text, delimiter, [&](const MacroHit& h) {
    if (hits > 0 && h.pos <= last) Fail();
    last = h.pos;
    ++hits;
    if (h.pos >= text.size() || text[h.pos] != delimiter) Fail();
    if (h.name.data() != text.data() + h.pos + 1) Fail();
    const size_t end = h.pos + 1 + h.name.size();
    if (end > text.size()) Fail();
    for (char c : h.name)
      if (IsMacroTerminator(c)) Fail();
    if (end < text.size() && !IsMacroTerminator(text[end])) Fail();
    // The 1-based form agrees: the terminator after the delimiter, or 0 for none.
    const size_t oneBased = MacroNameEnd(h.pos + 1, text);
    if (oneBased != (end < text.size() ? end + 1 : 0)) Fail();
  });
  size_t delimiters = 0;
  for (char c : text) delimiters += c == delimiter;
  if (hits != delimiters) Fail();
}

void CheckCollect(std::string_view text, char delimiter) {
  TagStore store;
  store.AddTag("existing", "old&variants", 1);
  const std::string before = store.Line(0);
  const size_t added = CollectMacros(text, delimiter, store);
  if (store.Count() != added + 1 || store.Line(0) != before) Fail();
  if (CollectMacros(text, delimiter, store) != 0) Fail();  // nothing new the second time
  TagEntry e;
  for (size_t i = 1; i < store.Count(); ++i) {
    store.ParseTag(i, e);  // a collected tag always has a valid order field
    if (e.Order != 0 || e.Name.empty() || e.Name.size() > 255 || e.Variants.size() > 255) Fail();
    if (e.Name != cp1251::Lower(e.Name)) Fail();
    if (store.FindTag(TagStore::NameField(store.Line(i))) != static_cast<int>(i)) Fail();
  }
  // Every named macro of the text now has a tag, but for names with a NUL byte, which a tag
  // file could not keep.
  size_t trimmedEnd = text.size();
  while (trimmedEnd > 0 && static_cast<unsigned char>(text[trimmedEnd - 1]) <= 32) --trimmedEnd;
  ScanMacros(text, delimiter, [&](const MacroHit& h) {
    if (h.name.empty()) return;
    // A name reaching into the blanks at the text's end loses them to the trim.
    std::string_view n = h.name;
    if (h.pos + 1 + n.size() > trimmedEnd) n = n.substr(0, trimmedEnd - h.pos - 1);
    if (!n.empty() && n.find('\0') == std::string_view::npos && store.FindTag(n) < 0) Fail();
  });
  // The collected store passes the tag table's first-line check, and a tag file keeps it.
  if (FirstLineNamesNoTag(store.Lines())) Fail();
  if (ParseTagFileBytes(JoinLinesCrLf(store.Lines())) != store.Lines()) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiter = kDelimiters[data[0] % 4];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckScan(text, delimiter);
  CheckCollect(text, delimiter);
  return 0;
}
