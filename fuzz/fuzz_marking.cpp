// SPDX-License-Identifier: MIT
// Marking dictionary entries in a text, one entry at a time and as Find Synonyms does it for
// the whole dictionary, held to the literal entry-by-entry algorithm; Find Synonyms on the
// text in UTF-8, held to the same marking of its Windows-1251 form.
// Input: one byte choosing the delimiter, the dictionary as lines up to the first 0x1E byte,
// then the text. Each line is an entry's text; an entry is linked to the next one, and a
// line starting with '!' gives an entry without links.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baseline/LiteralSynonyms.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "core/text/Utf8.h"

namespace {
[[noreturn]] void Fail() { __builtin_trap(); }

std::vector<std::string> InUtf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(cp1251::ToUtf8(l));
  return out;
}

// The characters of a UTF-8 text that Windows-1251 lacks, in order.
std::vector<std::string> Outside(std::string_view text) {
  std::vector<std::string> out;
  for (const char *p = text.data(), *end = p + text.size(); p < end;) {
    const Utf8Char u = DecodeUtf8(p, end);
    if (!u.broken && !cp1251::HasByte(u.cp)) out.emplace_back(p, u.length);
    p += u.length;
  }
  return out;
}

// Find Synonyms on a UTF-8 text reads its Windows-1251 form, as the literal marking does, and
// keeps every character outside the code page that no marker took.
void CheckUtf8(const std::string& utf8Text, const TudDictionary& d, const TudDictionary& forLiteral, char delimiter) {
  TagStore tags, literalTags;
  tags.AddTag("h1", "a&b", 0);
  literalTags.AddTag("h1", "a&b", 0);
  std::string text = utf8Text, literal = cp1251::FromUtf8(utf8Text);
  const size_t questions = std::count(literal.begin(), literal.end(), '?');
  FindSynonyms(text, tags, d, delimiter);
  LiteralFindSynonyms(literal, literalTags, forLiteral, delimiter);
  if (cp1251::FromUtf8(text) != literal || tags.Lines() != InUtf8(literalTags.Lines())) Fail();
  // No "?" went into a marker: the characters it stood for are all where they were.
  if (static_cast<size_t>(std::count(literal.begin(), literal.end(), '?')) == questions &&
      Outside(text) != Outside(utf8Text))
    Fail();
}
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
    if (fast.size() < text.size()) Fail();     // marking never shortens the text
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
  const int added = FindSynonymsIn1251(fast, fastTags, d, delimiter);
  LiteralFindSynonyms(literal, literalTags, forLiteral, delimiter);
  if (fast != literal || fastTags.Lines() != literalTags.Lines()) Fail();
  if (added != static_cast<int>(fastTags.Count()) - 1) Fail();

  // The tags it adds are whole tag lines: they read back from a tag file and parse; their
  // names are made of word characters, so the macros that stand for them read whole.
  const std::string saved = EncodeText(JoinLinesCrLf(InUtf8(fastTags.Lines())), NewFileForm(TextEncoding::Utf8));
  if (ParseTagFileBytes(saved) != InUtf8(fastTags.Lines())) Fail();
  TagEntry e;
  for (size_t i = 1; i < fastTags.Count(); ++i) {
    fastTags.ParseTag(i, e);
    if (e.Order != 1) Fail();
    for (char c : TagStore::NameField(fastTags.Line(i)))
      if (!IsWordChar(c)) Fail();
  }
  // The same text in UTF-8, and the input read as a file is, which may hold characters
  // Windows-1251 lacks.
  CheckUtf8(cp1251::ToUtf8(text), d, forLiteral, delimiter);
  CheckUtf8(DecodeText(text).text, d, forLiteral, delimiter);
  return 0;
}
