#include "similarity/HtmlToText.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/CodePage.h"
#include "text/Errors.h"

namespace {

// ---- code page at the parser's edge ----------------------------------------------------

// UTF-8 form of each Windows-1251 byte: length in [0], bytes after it.
const std::array<std::array<char, 4>, 256>& Utf8Of1251() {
  static const auto table = [] {
    std::array<std::array<char, 4>, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string u = cp1251::ToUtf8(std::string(1, static_cast<char>(b)));
      t[b][0] = static_cast<char>(u.size());
      for (size_t k = 0; k < u.size(); ++k) t[b][k + 1] = u[k];
    }
    return t;
  }();
  return table;
}

void AppendUtf8Of1251(std::string_view text, std::string& out) {
  const auto& t = Utf8Of1251();
  out.clear();
  out.resize(text.size() * 3);
  char* p = out.data();
  for (char c : text) {
    const auto& e = t[static_cast<unsigned char>(c)];
    if (e[0] == 1) {
      *p++ = e[1];
    } else {
      std::memcpy(p, &e[1], 3);  // the spare bytes are overwritten by what follows
      p += e[0];
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

// Windows-1251 byte of a code point. The code page's characters all lie below U+0500 or in
// U+2000..U+22FF, so two small tables replace a search.
class ByteOfCodePoint {
 public:
  ByteOfCodePoint() {
    low_.fill('?');
    general_.fill('?');
    for (int b = 0; b < 256; ++b) {
      char32_t u = cp1251::ToUnicode(static_cast<unsigned char>(b));
      if (u < low_.size()) low_[u] = static_cast<char>(b);
      else if (u >= 0x2000 && u < 0x2000 + general_.size()) general_[u - 0x2000] = static_cast<char>(b);
    }
  }
  char operator()(char32_t u) const {
    if (u < low_.size()) return low_[u];
    if (u >= 0x2000 && u < 0x2000 + general_.size()) return general_[u - 0x2000];
    return '?';
  }

 private:
  std::array<char, 0x500> low_;
  std::array<char, 0x300> general_;
};

const ByteOfCodePoint& ToByte() {
  static const ByteOfCodePoint table;
  return table;
}

// ---- parser memory ---------------------------------------------------------------------

// The parser makes thousands of small allocations. They all come from a few large blocks
// released together when the text is done, which also spares walking the tree to free it.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (void* b : blocks_) std::free(b);
  }

  void* Allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) {
      size_t blockSize = size > kBlock / 4 ? size : kBlock;
      void* block = std::malloc(blockSize);
      if (!block) return nullptr;
      if (blockSize == kBlock) {
        blocks_.push_back(block);
        next_ = static_cast<char*>(block);
        left_ = kBlock;
      } else {
        blocks_.push_back(block);  // a large piece gets a block of its own
        return block;
      }
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

  static void* Alloc(void* self, size_t size) { return static_cast<Arena*>(self)->Allocate(size); }
  static void Free(void*, void*) {}

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<void*> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

// ---- the walk --------------------------------------------------------------------------

bool IsHtml(const GumboNode* n) { return n->v.element.tag_namespace == GUMBO_NAMESPACE_HTML; }

// Elements whose content is never rendered.
bool IsHidden(GumboTag tag) {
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
}

// Elements laid out as blocks (or as list items, tables, rows), which end the line before
// and after them.
bool IsBlock(GumboTag tag) {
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
    case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_CENTER: case GUMBO_TAG_TEXTAREA:
      return true;
    default:
      return false;
  }
}

// Elements that keep their white space.
bool IsPreformatted(GumboTag tag) {
  return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_XMP ||
         tag == GUMBO_TAG_PLAINTEXT || tag == GUMBO_TAG_TEXTAREA;
}

bool IsCell(const GumboNode* n) {
  return n->type == GUMBO_NODE_ELEMENT && IsHtml(n) &&
         (n->v.element.tag == GUMBO_TAG_TD || n->v.element.tag == GUMBO_TAG_TH);
}

bool HasCellBefore(const GumboNode* cell) {
  const GumboVector& siblings = cell->parent->v.element.children;
  for (size_t i = cell->index_within_parent; i-- > 0;)
    if (IsCell(static_cast<const GumboNode*>(siblings.data[i]))) return true;
  return false;
}

bool IsHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Writes the displayed text. Breaks and the collapsed space are held back until the next
// displayed character, so none is written at the start or the end.
class TextWriter {
 public:
  explicit TextWriter(std::string& out) : out_(out) {}  // out's current size is room to write in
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
      char* p = StartContent(static_cast<size_t>(end - s));
      while (s < end) {
        c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
          if (IsHtmlSpace(c)) break;
          *p++ = static_cast<char>(c);
          ++s;
          continue;
        }
        char32_t u;
        int len;
        if ((c & 0xE0) == 0xC0) {
          u = c & 0x1F;
          len = 2;
        } else if ((c & 0xF0) == 0xE0) {
          u = c & 0x0F;
          len = 3;
        } else {
          u = c & 0x07;
          len = 4;
        }
        if (end - s < len) len = static_cast<int>(end - s);  // the parser gives whole characters
        for (int k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
        s += len;
        *p++ = toByte(u);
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
void Walk(const GumboNode* body, std::string& out) {
  TextWriter w(out);
  struct Frame {
    const GumboNode* node;
    size_t next;  // index of the next child to visit
    bool block;
    bool pre;
    bool cell;
    size_t writtenAtStart;
  };
  std::vector<Frame> stack;
  int preDepth = 0;
  auto enter = [&](const GumboNode* n) {
    switch (n->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        w.Text(n->v.text.text, std::strlen(n->v.text.text), preDepth > 0);
        return;
      case GUMBO_NODE_ELEMENT:
        break;
      default:  // comments, templates
        return;
    }
    GumboTag tag = n->v.element.tag;
    if (IsHidden(tag)) return;
    bool html = IsHtml(n);
    if (html && tag == GUMBO_TAG_BR) {
      w.LineBreak();
      return;
    }
    bool block = html && IsBlock(tag);
    bool pre = html && IsPreformatted(tag);
    bool cell = IsCell(n);
    if (block) w.BlockEdge();
    if (cell && HasCellBefore(n)) w.CellSeparator();
    if (pre) ++preDepth;
    stack.push_back({n, 0, block, pre, cell, w.Written()});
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
    if (f.cell) w.CellEnd(f.writtenAtStart);
    if (f.pre) --preDepth;
    stack.pop_back();
  }
}

}  // namespace

void HtmlToText(std::string_view html, std::string& out) {
  out.clear();
  if (html.empty()) return;
  std::string utf8;
  AppendUtf8Of1251(html, utf8);

  Arena arena;
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::Alloc;
  options.deallocator = &Arena::Free;
  options.userdata = &arena;
  options.max_errors = 0;  // the parse errors are of no use here
  GumboOutput* output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
  if (!output) throw AppError("Не удалось разобрать текст как HTML");
  out.resize(html.size() + 16);  // room enough for most texts; the writer grows it if needed
  if (const GumboNode* body = BodyOf(output)) Walk(body, out);
  else out.clear();
  // The arena frees the whole tree at once; gumbo_destroy_output would only walk it to call
  // the no-op deallocator.
}

std::string HtmlToText(std::string_view html) {
  std::string out;
  HtmlToText(html, out);
  return out;
}
