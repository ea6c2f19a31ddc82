// SPDX-License-Identifier: MIT
// The macro scan over a template, collecting its macros into tags, and the substitution of
// the run's first texts, held to a plain positional reading of the same rules; beside each
// text, the Windows-1251 form the uniqueness check reads.
// Input: one byte choosing the delimiter, the template up to the first 0x1E byte, then a tag
// file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "baseline/LiteralGenerate.h"
#include "baseline/LiteralMacros.h"
#include "core/generator/Generate.h"
#include "core/generator/Variants.h"
#include "core/macros/CollectMacros.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"
#include "core/text/Random.h"
#include "core/text/TextFile.h"
#include "core/text/Unicode.h"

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
    if (e.Order != 0 || e.Name.empty() || utf8::CharCount(e.Name) > 255 || utf8::CharCount(e.Variants) > 255) Fail();
    if (e.Name != utf8::Lower(e.Name)) Fail();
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
  const std::string saved = EncodeText(JoinLinesCrLf(store.Lines()), NewFileForm(TextEncoding::Utf8));
  if (ParseTagFileBytes(saved) != store.Lines()) Fail();
}

// Text n as the run builds it, spelled out: every named macro whose name has a tag, at its
// own position, replaced by the tag's variant for n. With `form`, the same text as the check
// reads it, built as it was when every text was Windows-1251: each piece in the code page
// ('?' for what it lacks), a capitalised variant upper-cased by the code page's own pairs.
std::string ReferenceText(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists,
                          int n, Random& rng, std::string* form = nullptr) {
  std::string out;
  size_t pos = 0;
  ScanMacros(templ, delimiter, [&](const MacroHit& h) {
    if (h.name.empty()) return;
    const int tag = tags.FindTag(h.name);
    if (tag < 0) return;
    out.append(templ.substr(pos, h.pos - pos));
    if (form) *form += cp1251::FromUtf8(templ.substr(pos, h.pos - pos));
    const auto& list = lists.lists[static_cast<size_t>(tag)];
    std::string v;
    if (!list.empty())
      v = lists.orders[static_cast<size_t>(tag)] != 0 ? list[rng.Below(static_cast<uint32_t>(list.size()))]
                                                      : list[static_cast<size_t>(n) % list.size()];
    if (form) {
      std::string f = cp1251::FromUtf8(v);
      if (StartsUpper(h.name) && utf8::CharCount(v) > 1) f[0] = cp1251::Upper(f[0]);
      *form += f;
    }
    if (StartsUpper(h.name)) CapitaliseVariant(v);
    out += v;
    pos = h.pos + 1 + h.name.size();
  });
  out.append(templ.substr(pos));
  if (form) *form += cp1251::FromUtf8(templ.substr(pos));
  return out;
}

// `decoded`: the template is UTF-8 as every text the core holds, so its form is checked too.
void CheckSubstitution(std::string_view templ, char delimiter, std::string_view tagFile, bool decoded) {
  TagStore tags;
  tags.SetLines(ParseTagFileBytes(tagFile));
  // The lists as a run builds them when no variants string names a file.
  VariantLists lists;
  for (size_t i = 0; i < tags.Count(); ++i) {
    TagEntry e;  // a line without "|||" gives an empty entry: one empty variant
    try {
      tags.ParseTag(i, e);
    } catch (const ConversionError&) {
      return;  // the run stops at this tag with the conversion error
    }
    lists.lists.push_back(SplitVariants(e.Variants));
    lists.orders.push_back(e.Order);
    lists.textCount = std::max(lists.textCount, static_cast<int>(lists.lists.back().size()));
  }
  const CompiledTemplate compiled{std::string(templ), delimiter, tags};
  const std::vector<std::string_view> parts = compiled.Parts();
  if (parts.size() != compiled.MacroCount() + 1) Fail();
  VariantLists withForms = lists;
  AddComparisonForms(withForms);
  Random rng(42), referenceRng(42), formRng(42), convertingRng(42);
  std::string text, reference, formText, compare, converting, convertingCompare;
  std::vector<FillSpan> spans, convertingSpans;
  for (int n = 0; n < std::min(lists.textCount, 4); ++n) {
    text.clear();
    compiled.Fill(lists, n, rng, text);
    reference.clear();
    if (text != ReferenceText(templ, delimiter, tags, lists, n, referenceRng, &reference)) Fail();
    if (!decoded) continue;
    // The check's form changes neither the text nor the draws, whether the variants' forms
    // were made once for the run or are converted as they are drawn.
    formText.clear();
    compare.clear();
    spans.clear();
    compiled.Fill(withForms, n, formRng, formText, &spans, &compare);
    converting.clear();
    convertingCompare.clear();
    convertingSpans.clear();
    compiled.Fill(lists, n, convertingRng, converting, &convertingSpans, &convertingCompare);
    if (formText != text || converting != text || convertingCompare != compare) Fail();
    if (compare != reference) Fail();
    // The spans cut the form into the template's parts and the variants.
    if (spans.size() != compiled.MacroCount() || convertingSpans.size() != spans.size()) Fail();
    size_t at = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
      if (convertingSpans[k].begin != spans[k].begin || convertingSpans[k].end != spans[k].end) Fail();
      if (std::string_view(compare).substr(at, parts[k].size()) != parts[k]) Fail();
      at += parts[k].size();
      if (spans[k].begin != at || spans[k].end < at || spans[k].end > compare.size()) Fail();
      at = spans[k].end;
    }
    if (std::string_view(compare).substr(at) != parts.back()) Fail();
    // With every character in the code page, the form is the text's own conversion: the
    // capitals are the code page's own pairs, so the figures are those it always got.
    TextLoss loss;
    const std::string converted = ToCp1251(text, &loss);
    if (loss.count == 0 && converted != compare) Fail();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char delimiter = kDelimiters[data[0] % 4];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = rest.find('\x1e');
  std::string_view text = rest.substr(0, cut);
  std::string_view tagFile = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  CheckScan(text, delimiter);
  // Collected from the template as the core holds it, in UTF-8.
  CheckCollect(DecodeText(text).text, delimiter);
  CheckSubstitution(text, delimiter, tagFile, false);
  CheckSubstitution(DecodeText(text).text, delimiter, tagFile, true);
  return 0;
}
