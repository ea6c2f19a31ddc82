// SPDX-License-Identifier: MIT
// The morphology reader given any words.dawg (with small valid tables beside it), and any
// word to analyse: a file is refused with AppError or read; every reading names a form of
// its paradigm, and spelling and inflecting it stay inside the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/morphology/Agreement.h"
#include "core/morphology/Morphology.h"
#include "core/text/Errors.h"

namespace {
[[noreturn]] void Fail() { __builtin_trap(); }

// One paradigm of two forms: endings "" and "a", tags NOUN nomn and NOUN gent.
const std::string kParadigms("\x01\x00\x06\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00", 16);
const char* kSuffixes = "[\"\", \"a\"]";
const char* kTags = "[\"NOUN,inan,masc sing,nomn\", \"NOUN,inan,masc sing,gent\"]";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t wordLength = std::min<size_t>(data[0] % 16, size - 1);
  const std::string word(reinterpret_cast<const char*>(data) + 1, wordLength);
  std::string dawg(reinterpret_cast<const char*>(data) + 1 + wordLength, size - 1 - wordLength);
  std::unique_ptr<Morphology> m;
  try {
    m = Morphology::FromBytes(std::move(dawg), kParadigms, kSuffixes, kTags);
  } catch (const AppError&) {
    return 0;
  }
  for (const std::string& w : {word, std::string("a"), std::string("ba")}) {
    const std::vector<Reading> readings = m->Analyse(w);
    for (const Reading& r : readings) {
      if (r.form >= m->FormCount(r)) Fail();
      for (int f = 0; f < m->FormCount(r); ++f) m->Spell(r, f);
      m->FormLike(r, m->TagOf(r));
    }
    if (!readings.empty()) InflectLike(*m, "b", readings);
  }
  return 0;
}
