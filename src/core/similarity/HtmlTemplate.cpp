// SPDX-License-Identifier: MIT
#include "core/similarity/HtmlTemplate.h"

#include <algorithm>
#include <cstring>

#include "core/similarity/ByteClasses.h"
#include "core/similarity/HtmlParser.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/HtmlWalk.h"
#include "core/text/CodePage.h"

using namespace html;

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Whether the tokenizer, having read `before` (the template up to a hole), may still be
// looking ahead at what comes next: a character reference ("&", "&am", "&#12"), a tag being
// opened ("<", "</", "</titl"). A fill there could finish it. Reaching the start of the
// part is fine: the template starts in plain text, and an earlier hole's fill ends in it.
bool LooksAhead(std::string_view before) {
  size_t i = before.size();
  while (i > 0 && (IsAsciiAlnum(before[i - 1]) || before[i - 1] == '#')) --i;
  if (i == 0) return false;
  const char c = before[i - 1];
  if (c == '&' || c == '<') return true;
  return c == '/' && i >= 2 && before[i - 2] == '<';
}

// The same inside a comment or a script, where "-", "--", "--!", "<!" and "<!-" wait for
// what follows as well, and "<!" followed by letters may be the start of a declaration.
bool LooksAheadInMarkup(std::string_view before) {
  if (LooksAhead(before)) return true;
  size_t i = before.size();
  if (i > 0 && (before[i - 1] == '-' || before[i - 1] == '!')) return true;
  while (i > 0 && IsAsciiAlnum(before[i - 1])) --i;
  return i >= 2 && before[i - 1] == '!' && before[i - 2] == '<';
}

// Whether a numeric reference in the text could stand for one of the marks (values are read
// as the parser reads them, saturating).
bool ForgesMark(std::string_view text, uint32_t marks) {
  for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
      else break;
      value = std::min<uint64_t>(value * (hex ? 16 : 10) + static_cast<uint64_t>(d), 0x110000);
    }
    if (value >= kMarkBase && value < kMarkBase + marks) return true;
  }
  return false;
}

bool ContainsWordIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() < lowerWord.size()) return false;
  for (size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < lowerWord.size() && (text[i + k] | 0x20) == lowerWord[k]) ++k;
    if (k == lowerWord.size()) return true;
  }
  return false;
}

// Calls f(hole, offset) for each mark in a UTF-8 text.
template <class F>
void ForEachMark(const char* text, size_t n, uint32_t marks, F f) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i + 2 < n; ++i) {
    if (s[i] != 0xEE && s[i] != 0xEF) continue;
    const char32_t u = ((s[i] & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    if (u - kMarkBase < marks) f(static_cast<uint32_t>(u - kMarkBase), i);
  }
}

// Where each hole's mark turned up in the tree.
struct Found {
  int texts = 0;  // text nodes
  int comments = 0;
  int attributes = 0;  // values of attributes the tree builder does not look at
  int other = 0;       // anywhere else that was looked at
  char quote = 0;      // the attribute values' quote ('\0' unquoted)
  bool quoteMixed = false;
  bool nonSpaceBefore = false;  // a text node: some non-white-space character precedes it in the node
  const GumboNode* parent = nullptr;
};

// The quote around an attribute's value ('\0' for none), read from the source after the
// name and its "=": the parser's record of the value leaves out a character reference the
// value starts with, so alt=&laquo;"x" would look quoted there. -1 when the source does not
// hold a name and "=" where the parser says.
int QuoteOf(const GumboAttribute* a, std::string_view source) {
  const char* p = a->original_name.data;
  const char* end = source.data() + source.size();
  if (!p || p < source.data() || p > end || a->original_name.length > static_cast<size_t>(end - p)) return -1;
  p += a->original_name.length;
  while (p < end && IsHtmlSpace(static_cast<unsigned char>(*p))) ++p;
  if (p == end || *p != '=') return -1;
  ++p;
  while (p < end && IsHtmlSpace(static_cast<unsigned char>(*p))) ++p;
  if (p == end) return -1;
  return *p == '"' || *p == '\'' ? *p : '\0';
}

// Visits every node of the document, head and hidden parts included, and notes each mark.
// `source` is the text the parser read.
void FindMarks(const GumboOutput* output, std::string_view source, uint32_t marks, std::vector<Found>& found) {
  std::vector<const GumboNode*> stack{output->document};
  while (!stack.empty()) {
    const GumboNode* n = stack.back();
    stack.pop_back();
    switch (n->type) {
      case GUMBO_NODE_DOCUMENT:
        for (size_t i = n->v.document.children.length; i-- > 0;)
          stack.push_back(static_cast<const GumboNode*>(n->v.document.children.data[i]));
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboVector& attrs = n->v.element.attributes;
        for (size_t i = 0; i < attrs.length; ++i) {
          const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
          // The tree builder reads the values of these two; a fill could change its course.
          const bool read = std::strcmp(a->name, "type") == 0 || std::strcmp(a->name, "encoding") == 0;
          ForEachMark(a->value, std::strlen(a->value), marks, [&](uint32_t h, size_t) {
            Found& f = found[h];
            const int quote = QuoteOf(a, source);
            if (read || quote < 0) {
              ++f.other;
              return;
            }
            const char q = static_cast<char>(quote);
            if (f.attributes > 0 && f.quote != q) f.quoteMixed = true;
            f.quote = q;
            ++f.attributes;
          });
          ForEachMark(a->name, std::strlen(a->name), marks, [&](uint32_t h, size_t) { ++found[h].other; });
        }
        for (size_t i = n->v.element.children.length; i-- > 0;)
          stack.push_back(static_cast<const GumboNode*>(n->v.element.children.data[i]));
        break;
      }
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE: {
        const char* t = n->v.text.text;
        const size_t len = std::strlen(t);
        size_t firstNonSpace = 0;
        while (firstNonSpace < len && IsHtmlSpace(static_cast<unsigned char>(t[firstNonSpace]))) ++firstNonSpace;
        ForEachMark(t, len, marks, [&](uint32_t h, size_t at) {
          Found& f = found[h];
          ++f.texts;
          f.parent = n->parent;
          f.nonSpaceBefore = firstNonSpace < at;
        });
        break;
      }
      case GUMBO_NODE_COMMENT: {
        const char* t = n->v.text.text;
        ForEachMark(t, std::strlen(t), marks, [&](uint32_t h, size_t) { ++found[h].comments; });
        break;
      }
      default: {  // CDATA: its own rules, not worth following
        const char* t = n->v.text.text;
        ForEachMark(t, std::strlen(t), marks, [&](uint32_t h, size_t) { ++found[h].other; });
        break;
      }
    }
  }
}

// Elements whose text the tree builder takes as it comes ("text" insertion mode), ended only
// by their own end tag.
bool IsRawText(const GumboNode* e) {
  if (!e || e->type != GUMBO_NODE_ELEMENT || !IsHtml(e)) return false;
  switch (e->v.element.tag) {
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT: return true;
    default: return false;
  }
}

bool IsScript(const GumboNode* e) {
  return e && e->type == GUMBO_NODE_ELEMENT && IsHtml(e) && e->v.element.tag == GUMBO_TAG_SCRIPT;
}

}  // namespace

HtmlTemplate::HtmlTemplate(std::span<const std::string_view> parts) {
  if (parts.empty()) return;
  const size_t holes = parts.size() - 1;
  if (holes > kMaxMarks) return;
  holes_.resize(holes);
  const uint32_t marks = static_cast<uint32_t>(holes);
  std::string utf8;
  for (size_t i = 0; i < parts.size(); ++i) {
    // isindex turns an attribute into displayed text; a forged mark would be taken for a hole.
    if (ContainsWordIgnoringCase(parts[i], "isindex") || ForgesMark(parts[i], marks)) return;
    AppendUtf8Of1251(parts[i], utf8);
    if (i < holes) {
      const char32_t u = kMarkBase + static_cast<char32_t>(i);
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  size_t room = holes;
  for (std::string_view p : parts) room += p.size();
  Arena arena(HtmlParseBudget(room));
  const GumboOutput* output = Parse(utf8, arena);
  MarkSink sink;
  sink.count = marks;
  WalkOutput(output, room + 16, displayed_, &sink);
  std::vector<Found> found(holes);
  FindMarks(output, utf8, marks, found);

  std::vector<int> shows(holes, 0);
  std::vector<bool> afterBreak(holes, false);
  for (const MarkSink::Hit& h : sink.hits) {
    ++shows[h.hole];
    afterBreak[h.hole] = h.afterBreak;
  }
  for (size_t i = 0; i < holes; ++i) {
    const Found& f = found[i];
    Hole& h = holes_[i];
    const int places = f.texts + f.comments + f.attributes + f.other;
    if (f.other > 0 || f.quoteMixed || places == 0) return;
    if (f.attributes == places) {
      // Only the value changes; values of these attributes are not read.
      if (f.quote) {
        h.forbidden = kNotText | (f.quote == '"' ? kDoubleQuote : kSingleQuote);
        h.emptyOk = true;
      } else {
        h.forbidden = kNotText | kBreakSpace | kSpace | kUnquoted;
      }
      continue;
    }
    if (places != 1) return;
    if (f.comments == 1 || (f.texts == 1 && shows[i] == 0 && IsScript(f.parent))) {
      if (LooksAheadInMarkup(parts[i])) return;
      h.forbidden = kNotText | kDashLike;
      h.emptyOk = true;
    } else if (f.texts == 1 && shows[i] == 0 && IsRawText(f.parent)) {
      if (LooksAhead(parts[i])) return;
      h.forbidden = kNotText;
      h.emptyOk = true;
    } else if (f.texts == 1 && shows[i] <= 1) {
      // Text the tree builder places by the rules for characters: a fill must begin and end
      // as the mark does, with a character that is not white space. An empty fill is exact
      // where the node already has such a character before it, unless line breaks of
      // preformatted text wait for the mark (without it they might never be written).
      if (LooksAhead(parts[i])) return;
      h.forbidden = kNotText | kBreakSpace;
      h.tight = true;
      h.emptyOk = f.nonSpaceBefore && !afterBreak[i];
    } else {
      return;
    }
  }
  for (const MarkSink::Hit& hit : sink.hits) marks_.push_back(Mark{hit.at, hit.hole, hit.pre});

  // The fixed runs: in each stretch between marks, from just after its first separator that
  // cannot join anything to just before its last one. The stretch's own last character does
  // not count: an empty fill after it may take that space away. Short runs are not worth
  // the bother.
  constexpr size_t kShortestRun = 32;
  auto separates = [](char c) { return !IsWordChar(c) && c != '\r' && c != '\n'; };
  fixedOf_.assign(marks_.size() + 1, 0);
  for (size_t k = 0; k <= marks_.size(); ++k) {
    const size_t begin = k == 0 ? 0 : marks_[k - 1].at + 1;
    const size_t end = k == marks_.size() ? displayed_.size() : marks_[k].at;
    if (end - begin < kShortestRun + 3) continue;
    size_t first = begin;
    while (first < end && !separates(displayed_[first])) ++first;
    size_t last = end - 1;
    while (last > first && !separates(displayed_[last - 1])) --last;
    if (last == 0 || last - 1 <= first) continue;
    const Span run{first + 1, last - 1};
    if (run.end - run.begin < kShortestRun) continue;
    fixed_.push_back(run);
    fixedOf_[k] = static_cast<uint32_t>(fixed_.size());
  }
  usable_ = true;
}

bool HtmlTemplate::Accepts(const Hole& h, std::string_view fill) const {
  if (fill.empty()) return h.emptyOk;
  const uint8_t k = ClassesOf(fill);
  if (k & h.forbidden) return false;
  if (h.tight && (k & kSpace)) {
    if (fill.front() == ' ' || fill.back() == ' ') return false;
    // One pass: find("  ") would call memchr at every single space of the fill.
    for (size_t i = 1; i + 1 < fill.size(); ++i)
      if (fill[i] == ' ' && fill[i + 1] == ' ') return false;
  }
  return true;
}

HtmlTemplate::Seen::Seen() = default;
HtmlTemplate::Seen::~Seen() = default;

bool HtmlTemplate::Accepts(size_t hole, std::string_view fill, Seen& seen) const {
  if (seen.fills_.size() < holes_.size()) seen.fills_.resize(holes_.size());
  std::vector<std::string>& kept = seen.fills_[hole];
  int32_t& number = seen.holes_[hole];
  for (size_t k = 0; k < kept.size(); ++k)
    if (kept[k].size() == fill.size() && std::memcmp(kept[k].data(), fill.data(), fill.size()) == 0) {
      number = static_cast<int32_t>(k);
      return true;
    }
  if (!Accepts(holes_[hole], fill)) return false;
  constexpr size_t kMaxPerHole = 16, kMaxBytes = size_t{1} << 20;
  number = -1;
  if (kept.size() < kMaxPerHole && seen.bytes_ + fill.size() <= kMaxBytes) {
    number = static_cast<int32_t>(kept.size());
    kept.emplace_back(fill);
    seen.bytes_ += fill.size();
  }
  return true;
}

bool HtmlTemplate::Displayed(std::span<const std::string_view> fills, std::string& out) const {
  return Assemble(fills, out, nullptr, nullptr);
}

bool HtmlTemplate::Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts) const {
  cuts.clear();
  return Assemble(fills, out, &cuts, nullptr);
}

bool HtmlTemplate::Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts,
                             Seen& seen) const {
  cuts.clear();
  return Assemble(fills, out, &cuts, &seen);
}

bool HtmlTemplate::Assemble(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>* cuts,
                            Seen* seen) const {
  if (!usable_ || fills.size() != holes_.size()) return false;
  size_t size = displayed_.size();
  if (seen) {
    seen->holes_.resize(holes_.size());
    seen->shown_.clear();
  }
  for (size_t i = 0; i < holes_.size(); ++i) {
    if (!(seen ? Accepts(i, fills[i], *seen) : Accepts(holes_[i], fills[i]))) return false;
    size += fills[i].size();
  }
  out.clear();
  out.reserve(size);
  // An empty fill after a collapsed space: the space stays only if displayed text follows
  // on the same line, as the writer would have held it back until then.
  bool spaceOnHold = false;
  auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (spaceOnHold) {
      const char c = piece.front();
      if (c == ' ' || c == '\r' || c == '\t') out.pop_back();
      spaceOnHold = false;
    }
    out.append(piece);
  };
  const std::string_view shown(displayed_);
  // The stretch before mark k (or after the last): a fixed run in it is left to the caller,
  // who is told where it goes. A run begins after a separator, so no space is on hold there.
  auto stretch = [&](size_t k, size_t begin, size_t end) {
    if (cuts && fixedOf_[k]) {
      const Span& run = fixed_[fixedOf_[k] - 1];
      append(shown.substr(begin, run.begin - begin));
      cuts->push_back(Cut{out.size(), fixedOf_[k] - 1, k});
      begin = run.end;
    }
    append(shown.substr(begin, end - begin));
  };
  size_t pos = 0;
  for (size_t k = 0; k < marks_.size(); ++k) {
    const Mark& m = marks_[k];
    stretch(k, pos, m.at);
    if (seen) seen->shown_.push_back(seen->holes_[m.hole]);
    const std::string_view fill = fills[m.hole];
    if (!fill.empty()) append(fill);
    else if (!m.pre && !out.empty() && out.back() == ' ') spaceOnHold = true;
    pos = m.at + 1;
  }
  stretch(marks_.size(), pos, shown.size());
  if (spaceOnHold) out.pop_back();
  return true;
}
