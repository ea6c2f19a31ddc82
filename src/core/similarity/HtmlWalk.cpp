// SPDX-License-Identifier: MIT
#include "core/similarity/HtmlWalk.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/similarity/HtmlParser.h"
#include "core/text/Utf8.h"

namespace html {

namespace {

// Elements whose content is never rendered.
bool IsHidden(GumboTag tag) {
  // clang-format off
  switch (tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_TITLE: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_BASE: case GUMBO_TAG_LINK:
    case GUMBO_TAG_META: case GUMBO_TAG_AREA: case GUMBO_TAG_DATALIST: case GUMBO_TAG_PARAM:
    case GUMBO_TAG_RP: case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_BASEFONT:
      return true;
    default:
      return false;
  }
  // clang-format on
}

// Elements laid out as blocks (or as list items, tables, rows), which end the line before
// and after them.
bool IsBlock(GumboTag tag) {
  // clang-format off
  switch (tag) {
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_SECTION:
    case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE: case GUMBO_TAG_H1: case GUMBO_TAG_H2:
    case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HGROUP: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_P: case GUMBO_TAG_HR: case GUMBO_TAG_PRE: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_OL: case GUMBO_TAG_UL: case GUMBO_TAG_LI: case GUMBO_TAG_DL: case GUMBO_TAG_DT:
    case GUMBO_TAG_DD: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_MAIN:
    case GUMBO_TAG_DIV: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION: case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD: case GUMBO_TAG_TFOOT: case GUMBO_TAG_TR: case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_LEGEND: case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_OPTION:
    case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_MENU: case GUMBO_TAG_DIR:
    case GUMBO_TAG_FRAMESET: case GUMBO_TAG_FRAME: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_CENTER:
      return true;
    default:
      return false;
  }
  // clang-format on
}

// Elements that keep their white space.
bool IsPreformatted(GumboTag tag) {
  return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_PLAINTEXT ||
         tag == GUMBO_TAG_TEXTAREA;
}

bool HasAttribute(const GumboNode* e, const char* name) {
  return gumbo_get_attribute(&e->v.element.attributes, name) != nullptr;
}

// Whether an element the parser has no tag for is written with this (lower-case) name.
bool IsUnknownNamed(const GumboNode* e, std::string_view name) {
  if (e->v.element.tag != GUMBO_TAG_UNKNOWN) return false;
  const GumboStringPiece& t = e->v.element.original_tag;  // "<name ...>", as written
  if (!t.data || t.length < name.size() + 1 || t.data[0] != '<') return false;
  for (size_t i = 0; i < name.size(); ++i)
    if ((t.data[i + 1] | 0x20) != name[i]) return false;
  if (t.length == name.size() + 1) return true;
  const unsigned char next = static_cast<unsigned char>(t.data[name.size() + 1]);
  return next == '/' || next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '\f';
}

bool IsDialog(const GumboNode* e) { return IsUnknownNamed(e, "dialog"); }

// HTML elements a browser does not render, whatever their tag: those with the hidden
// attribute, a dialog that is not open, and the fallback content of video and audio (the
// player stands in its place and shows no text).
bool IsHiddenElement(const GumboNode* e) {
  if (!IsHtml(e)) return false;
  const GumboTag tag = e->v.element.tag;
  return tag == GUMBO_TAG_VIDEO || tag == GUMBO_TAG_AUDIO || HasAttribute(e, "hidden") ||
         (IsDialog(e) && !HasAttribute(e, "open"));
}

bool IsCell(const GumboNode* n) {
  return n->type == GUMBO_NODE_ELEMENT && IsHtml(n) &&
         (n->v.element.tag == GUMBO_TAG_TD || n->v.element.tag == GUMBO_TAG_TH);
}

bool HasCellBefore(const GumboNode* cell) {
  const GumboVector& siblings = cell->parent->v.element.children;
  for (size_t i = cell->index_within_parent; i-- > 0;) {
    const auto* sibling = static_cast<const GumboNode*>(siblings.data[i]);
    if (IsCell(sibling) && !IsHiddenElement(sibling)) return true;
  }
  return false;
}

// Writes the displayed text. Breaks and the collapsed space are held back until the next
// displayed character, so none is written at the start or the end.
class TextWriter {
 public:
  // out's current size is room to write in. With `marks`, each mark is written as one
  // placeholder byte, as any displayed character would be, and its place recorded.
  TextWriter(std::string& out, MarkSink* marks) : out_(out), marks_(marks), markCount_(marks ? marks->count : 0) {}
  ~TextWriter() { out_.resize(len_); }

  size_t Written() const { return len_; }

  // A block edge ends the current line if anything stands on it.
  void BlockEdge() {
    pendingSpace_ = false;
    spaceAllowed_ = false;
    if (lineHasText_) {
      ++pendingBreaks_;
      lineHasText_ = false;
    }
  }

  // The edge of a box laid out in the line (a text area): it breaks no line, but the words
  // inside do not join those beside it, as if a space stood there.
  void InlineBoxEdge() {
    if (spaceAllowed_) pendingSpace_ = true;
  }

  // br, or a line feed inside preformatted text.
  void LineBreak() {
    pendingSpace_ = false;
    spaceAllowed_ = false;
    ++pendingBreaks_;
    lineHasText_ = false;
  }

  // A cell whose content was written leaves the row's line going on: the breaks its blocks
  // left pending are dropped, as the next cell stands beside it.
  void CellEnd(size_t writtenAtStart) {
    if (len_ == writtenAtStart) return;
    pendingBreaks_ = 0;
    pendingSpace_ = false;
    spaceAllowed_ = false;
    lineHasText_ = true;
  }

  void CellSeparator() {
    pendingSpace_ = false;
    char* p = StartContent(1);
    *p++ = '\t';
    len_ = static_cast<size_t>(p - out_.data());
    spaceAllowed_ = false;  // white space at the start of a cell is dropped
  }

  // A text node, UTF-8.
  void Text(const char* s, size_t n, bool preformatted) {
    const ByteOfCodePoint& toByte = ToByte();
    const char* end = s + n;
    while (s < end) {
      unsigned char c = static_cast<unsigned char>(*s);
      if (IsHtmlSpace(c)) {
        ++s;
        if (!preformatted) {
          if (spaceAllowed_) pendingSpace_ = true;
        } else if (c == '\n') {
          LineBreak();
        } else if (c != '\r') {  // the parser has already made every CR a line feed
          char* p = StartContent(1);
          *p++ = static_cast<char>(c);
          len_ = static_cast<size_t>(p - out_.data());
        }
        continue;
      }
      // A run of displayed characters: one byte each at most.
      const char* runStart = s;
      const bool breaksBefore = pendingBreaks_ > 0 && len_ > 0;
      char* p = StartContent(static_cast<size_t>(end - s));
      while (s < end) {
        c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
          if (IsHtmlSpace(c)) break;
          *p++ = static_cast<char>(c);
          ++s;
          continue;
        }
        // The parser can give a malformed sequence (a numeric reference past 32 bits leaves a
        // lone lead byte): it reads as one unknown character, and the byte after it is read
        // afresh, so a following character (a template's mark above all) is not swallowed.
        const Utf8Char u = DecodeUtf8(s, end);
        s += u.length;
        if (u.cp - kMarkBase < markCount_) [[unlikely]] {
          marks_->hits.push_back({static_cast<size_t>(p - out_.data()), static_cast<uint32_t>(u.cp - kMarkBase),
                                  preformatted, breaksBefore && s - u.length == runStart});
          *p++ = kPlaceholder;
        } else {
          *p++ = toByte(u.cp);
        }
      }
      len_ = static_cast<size_t>(p - out_.data());
    }
  }

 private:
  // Writes what is pending before displayed characters and makes room for `n` of them;
  // returns where they go.
  char* StartContent(size_t n) {
    size_t need = len_ + n + 1 + (pendingBreaks_ > 0 ? 2 * static_cast<size_t>(pendingBreaks_) : 0);
    if (out_.size() < need) out_.resize(std::max(need, 2 * out_.size()));
    char* p = out_.data() + len_;
    if (pendingBreaks_ > 0) {
      if (len_ > 0)
        for (; pendingBreaks_ > 0; --pendingBreaks_) {
          *p++ = '\r';
          *p++ = '\n';
        }
      pendingBreaks_ = 0;
    } else if (pendingSpace_) {
      *p++ = ' ';
    }
    pendingSpace_ = false;
    lineHasText_ = true;
    spaceAllowed_ = true;
    len_ = static_cast<size_t>(p - out_.data());
    return p;
  }

  std::string& out_;  // a buffer: its first len_ bytes are written
  MarkSink* marks_;
  uint32_t markCount_;  // 0 without marks, so the test above never holds
  size_t len_ = 0;
  int pendingBreaks_ = 0;
  bool pendingSpace_ = false;
  bool lineHasText_ = false;
  bool spaceAllowed_ = false;
};

const GumboNode* BodyOf(const GumboOutput* output) {
  const GumboNode* root = output->root;
  if (!root || root->type != GUMBO_NODE_ELEMENT) return nullptr;
  const GumboVector& children = root->v.element.children;
  for (size_t i = 0; i < children.length; ++i) {
    auto* n = static_cast<const GumboNode*>(children.data[i]);
    if (n->type == GUMBO_NODE_ELEMENT && IsHtml(n) &&
        (n->v.element.tag == GUMBO_TAG_BODY || n->v.element.tag == GUMBO_TAG_FRAMESET))
      return n;
  }
  return nullptr;
}

// Depth-first over the body with an explicit stack, so deeply nested markup cannot exhaust
// the call stack.
void Walk(const GumboNode* body, std::string& out, MarkSink* marks) {
  TextWriter w(out, marks);
  struct Frame {
    const GumboNode* node;
    size_t next;  // index of the next child to visit
    bool block;
    bool pre;
    bool cell;
    bool box;
    size_t writtenAtStart;
  };
  std::vector<Frame> stack;
  int preDepth = 0;
  auto enter = [&](const GumboNode* n) {
    switch (n->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA: w.Text(n->v.text.text, std::strlen(n->v.text.text), preDepth > 0); return;
      case GUMBO_NODE_ELEMENT: break;
      default:  // comments, templates
        return;
    }
    GumboTag tag = n->v.element.tag;
    if (IsHidden(tag) || IsHiddenElement(n)) return;
    bool html = IsHtml(n);
    if (html && tag == GUMBO_TAG_BR) {
      w.LineBreak();
      return;
    }
    bool block = html && (IsBlock(tag) || IsDialog(n));
    bool pre = html && IsPreformatted(tag);
    bool cell = IsCell(n);
    bool box = html && tag == GUMBO_TAG_TEXTAREA;
    if (block) w.BlockEdge();
    if (box) w.InlineBoxEdge();
    if (cell && HasCellBefore(n)) w.CellSeparator();
    if (pre) ++preDepth;
    stack.push_back({n, 0, block, pre, cell, box, w.Written()});
  };
  enter(body);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const GumboVector& children = f.node->v.element.children;
    if (f.next < children.length) {
      enter(static_cast<const GumboNode*>(children.data[f.next++]));  // may grow the stack
      continue;
    }
    if (f.block) w.BlockEdge();
    if (f.box) w.InlineBoxEdge();
    if (f.cell) w.CellEnd(f.writtenAtStart);
    if (f.pre) --preDepth;
    stack.pop_back();
  }
}

}  // namespace

void WalkOutput(const GumboOutput* output, size_t room, std::string& out, MarkSink* marks) {
  out.resize(room);  // room enough for most texts; the writer grows it if needed
  if (const GumboNode* body = BodyOf(output)) Walk(body, out, marks);
  else out.clear();
}

}  // namespace html
