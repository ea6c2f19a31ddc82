// SPDX-License-Identifier: MIT
// Marking dictionary entries in a text, one entry at a time and as Find Synonyms does it for
// the whole dictionary, held to the literal entry-by-entry algorithm.
// Input: one byte choosing the delimiter, the dictionary as lines up to the first 0x1E byte,
// then the text. Each line is an entry's text; an entry is linked to the next one, and a
// line starting with '!' gives an entry without links.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "baseline/LiteralSynonyms.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"

namespace {
[[noreturn]] void Fail() { __builtin_trap(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiter = kDelimiters[data[0] % 4];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = rest.find('\x1e');
  if (cut == std::string_view::npos) return 0;
  const std::string text(rest.substr(cut + 1));

  TudDictionary d;
  std::vector<std::string> lines = SplitLines(rest.substr(0, cut));
  if (lines.size() > 64) lines.resize(64);  // the literal algorithm is slow
  for (const std::string& l : lines) d.Add(TudWord(l), true);
  for (int32_t i = 0; i < d.Count(); ++i)
    if (!lines[static_cast<size_t>(i)].starts_with('!')) d.GetWord(i).AddSynonym((i + 1) % d.Count());
  if (d.Count() > 1) d.GetWord(0).AddSynonym(1000);  // a link to an entry that is gone

  // One entry at a time.
  for (int32_t i = 0; i < d.Count(); ++i) {
    std::string fast = text, literal = text;
    const std::string v1 = d.MarkInText(i, fast, delimiter);
    const std::string v2 = LiteralMarkInText(d, i, literal, delimiter);
    if (fast != literal || v1 != v2) Fail();
    if (v1.empty() != (fast == text)) Fail();  // variants exactly when something was marked
    if (fast.size() < text.size()) Fail();      // marking never shortens the text
  }

  // The whole command, onto a store that already holds a tag. Entries whose tag line could
  // not be read back are left out by the command; the literal form leaves out entries
  // without links, so those lose theirs for it.
  TudDictionary forLiteral = d;
  for (int32_t i = 0; i < d.Count(); ++i) {
    const TudWord& w = d.GetWord(i);
    if (!TagStore::VariantsFitLine(d.Variants(w))) forLiteral.GetWord(i).SetSynonyms({});
  }
  TagStore fastTags, literalTags;
  fastTags.AddTag("h1", "a&b", 0);
  literalTags.AddTag("h1", "a&b", 0);
  std::string fast = text, literal = text;
  const int added = FindSynonyms(fast, fastTags, d, delimiter);
  LiteralFindSynonyms(literal, literalTags, forLiteral, delimiter);
  if (fast != literal || fastTags.Lines() != literalTags.Lines()) Fail();
  if (added != static_cast<int>(fastTags.Count()) - 1) Fail();

  // The tags it adds are whole tag lines: they read back from a tag file and parse; their
  // names are made of word characters, so the macros that stand for them read whole.
  const std::string saved = EncodeText(JoinLinesCrLf(fastTags.Lines()), NewFileForm(TextEncoding::Utf8));
  if (ParseTagFileBytes(saved) != fastTags.Lines()) Fail();
  TagEntry e;
  for (size_t i = 1; i < fastTags.Count(); ++i) {
    fastTags.ParseTag(i, e);
    if (e.Order != 1) Fail();
    for (char c : TagStore::NameField(fastTags.Line(i)))
      if (!IsWordChar(c)) Fail();
  }
  return 0;
}
