// SPDX-License-Identifier: MIT
// A tag file as loading reads it: lines up to the first NUL, the first-line check the tag
// table makes, every line parsed, and what the reading left out or will cut told.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "core/text/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TagStore store;
  TagFileNotes notes;
  store.SetLines(ParseTagFileBytes(bytes, &notes));
  // A file with bytes that reads as no text is refused, never taken for an empty store.
  const std::string_view text = UpToNul(bytes);
  if (!bytes.empty() && text.empty() && !FirstLineNamesNoTag(store.Lines())) __builtin_trap();
  // What the reading left out is told, to the byte.
  if (notes.bytesAfterNul != bytes.size() - text.size()) __builtin_trap();
  size_t cut = 0;
  // Saved in the form it came in and loaded again, the store is the same, line for line. A
  // file cut at a NUL byte is never written back.
  const std::string saved = JoinLinesCrLf(store.Lines());
  if (notes.bytesAfterNul == 0 && ParseTagFileBytes(EncodeText(saved, notes.form)) != store.Lines()) __builtin_trap();
  // In UTF-8 any store survives the round trip.
  if (ParseTagFileBytes(EncodeText(saved, NewFileForm(TextEncoding::Utf8))) != store.Lines()) __builtin_trap();
  // The first-line check rejects exactly a first line without a name.
  if (FirstLineNamesNoTag(store.Lines()) != (!store.Empty() && TagStore::NameField(store.Line(0)).empty()))
    __builtin_trap();
  TagEntry entry;
  for (size_t i = 0; i < store.Count(); ++i) {
    try {
      store.ParseTag(i, entry);
    } catch (const ConversionError&) {
    }
    if (utf8::CharCount(entry.Name) > 255 || utf8::CharCount(entry.Variants) > 255) __builtin_trap();
    store.FindTag(entry.Name);
    cut += utf8::CharCount(TagStore::VariantsField(store.Line(i))) > 255;
  }
  // Every line whose variants a tag cuts is counted, and the message names the file.
  if (notes.longVariants != cut || notes.Any() != notes.Message("t.tag").starts_with("Файл ") ||
      notes.Any() != (notes.Message("t.tag").find("«t.tag»") != std::string::npos))
    __builtin_trap();
  return 0;
}
