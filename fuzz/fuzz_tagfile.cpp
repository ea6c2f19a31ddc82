// A tag file as loading reads it: lines up to the first NUL, the first-line check the tag
// table makes, and every line parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "macros/TagFile.h"
#include "macros/TagStore.h"
#include "text/Errors.h"
#include "text/Lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TagStore store;
  store.SetLines(ParseTagFileBytes(bytes));
  // Saved and loaded again, the store is the same, line for line.
  if (ParseTagFileBytes(JoinLinesCrLf(store.Lines())) != store.Lines()) __builtin_trap();
  // The first-line check rejects exactly a first line without a name.
  if (FirstLineNamesNoTag(store.Lines()) != (!store.Empty() && TagStore::NameField(store.Line(0)).empty()))
    __builtin_trap();
  TagEntry entry;
  for (size_t i = 0; i < store.Count(); ++i) {
    try {
      store.ParseTag(i, entry);
    } catch (const ConversionError&) {
    }
    if (entry.Name.size() > 255 || entry.Variants.size() > 255) __builtin_trap();
    store.FindTag(entry.Name);
  }
  return 0;
}
