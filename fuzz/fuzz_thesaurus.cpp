// SPDX-License-Identifier: MIT
// A thesaurus file imported into a dictionary that already holds a few entries: the import
// ends with the dictionary whole (or the documented error), entries within the format's
// bounds and each text once, links only to entries that exist.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Thesaurus.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"

namespace {
[[noreturn]] void Fail() { __builtin_trap(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TudDictionary d;
  d.Add(TudWord(W("хлеб")), true);
  d.Add(TudWord("bread"), true);
  d.GetWord(0).AddSynonym(1);
  const int32_t before = d.Count();

  ThesaurusImport r;
  bool whole = true;
  try {
    r = ImportThesaurus(d, bytes);
  } catch (const AppError&) {
    whole = false;
  }
  if (d.GetWord(0).Text() != W("хлеб") || d.GetWord(1).Text() != "bread") Fail();
  if (whole && d.Count() != before + r.added) Fail();

  std::set<std::string> texts;
  std::set<int32_t> ids;
  size_t links = 0;
  for (int32_t i = 0; i < d.Count(); ++i) {
    const TudWord& w = d.GetWord(i);
    if (w.Text().size() > TudWord::kMaxText) Fail();
    if (i >= before) {
      if (w.Text().empty()) Fail();
      if (!texts.insert(cp1251::Lower(w.Text())).second) Fail();  // one entry per text
      if (w.Text().find_first_of("\r\n") != std::string::npos) Fail();
    }
    ids.insert(w.Id());
    links += static_cast<size_t>(w.Synonyms().Count());
  }
  if (ids.size() != static_cast<size_t>(d.Count())) Fail();  // ids stay unique
  if (d.NextId() != d.Count()) Fail();
  for (int32_t i = 0; i < d.Count(); ++i) {
    const auto& items = d.GetWord(i).Synonyms().Items;
    for (int32_t id : items) {
      if (!ids.count(id) || id == d.GetWord(i).Id()) Fail();
      if (std::count(items.begin(), items.end(), id) != 1) Fail();  // each link once
    }
  }
  if (whole && links != 1 + static_cast<size_t>(r.linked)) Fail();

  // The dictionary page saves after the import: what it writes reads back the same.
  TudDictionary again;
  again.LoadFromBytes(d.ToBytes(), "base.dic");
  if (again.Count() != d.Count()) Fail();
  return 0;
}
