#include "core/similarity/HtmlToText.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/text/CodePage.h"
#include "core/text/Errors.h"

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
  const size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* p = out.data() + start;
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
//
// The blocks are held to a budget. The parser has no limit of its own, and some markup makes
// it build a tree quadratic in the text (every paragraph reopens each unclosed formatting
// element before it, and ones with differing attributes are all kept). It has no way to stop
// either, so an allocation past the budget, or one that fails, leaves it through `escape`:
// nothing of it is kept but the blocks, which the arena frees.
class Arena {
 public:
  enum Escape { kOverBudget = 1, kOutOfMemory = 2 };

  explicit Arena(size_t budget) : budget_(budget) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (void* b : blocks_) std::free(b);
  }

  size_t Budget() const { return budget_; }

  void* Allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) {
      size_t blockSize = size > kBlock / 4 ? size : kBlock;
      if (blockSize > budget_ - used_) std::longjmp(escape, kOverBudget);
      void* block = std::malloc(blockSize);
      if (!block || (blocks_.size() == blocks_.capacity() && !Reserve())) {
        std::free(block);
        std::longjmp(escape, kOutOfMemory);
      }
      blocks_.push_back(block);
      used_ += blockSize;
      if (blockSize != kBlock) return block;  // a large piece gets a block of its own
      next_ = static_cast<char*>(block);
      left_ = kBlock;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

  static void* Alloc(void* self, size_t size) { return static_cast<Arena*>(self)->Allocate(size); }
  static void Free(void*, void*) {}

  std::jmp_buf escape;  // set by the caller of the parser

 private:
  // Room for more blocks, without letting an exception pass through the parser.
  bool Reserve() {
    try {
      blocks_.reserve(blocks_.capacity() * 2 + 16);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<void*> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t budget_;
  size_t used_ = 0;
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
    case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_CENTER:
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

bool IsHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Marks standing for the holes of a template: private-use characters, which no Windows-1251
// byte decodes to, so only a numeric reference could put one into a text (see ForgesMark).
constexpr char32_t kMarkBase = 0xE000;
constexpr uint32_t kMaxMarks = 0xF900 - 0xE000;
constexpr char kPlaceholder = '\x01';

// Where the walk met the marks that show.
struct MarkSink {
  uint32_t count = 0;
  struct Hit {
    size_t at;
    uint32_t hole;
    bool pre;
    bool afterBreak;  // written right after line breaks it brought out
  };
  std::vector<Hit> hits;
};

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
        char32_t u;
        int len;
        if ((c & 0xE0) == 0xC0) {
          u = c & 0x1F;
          len = 2;
        } else if ((c & 0xF0) == 0xE0) {
          u = c & 0x0F;
          len = 3;
        } else if ((c & 0xF8) == 0xF0) {
          u = c & 0x07;
          len = 4;
        } else {
          u = 0xFFFD;
          len = 1;
        }
        // The parser can give a malformed sequence (a numeric reference past 32 bits leaves a
        // lone lead byte): it reads as one unknown character, and the byte after it is read
        // afresh, so a following character (a template's mark above all) is not swallowed.
        const int whole = len;
        if (end - s < len) len = static_cast<int>(end - s);
        int k = 1;
        for (; k < len && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; ++k)
          u = (u << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
        if (k < whole) {
          u = 0xFFFD;
          len = k;
        }
        s += len;
        if (u - kMarkBase < markCount_) [[unlikely]] {
          marks_->hits.push_back({static_cast<size_t>(p - out_.data()), static_cast<uint32_t>(u - kMarkBase),
                                  preformatted, breaksBefore && s - len == runStart});
          *p++ = kPlaceholder;
        } else {
          *p++ = toByte(u);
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
      case GUMBO_NODE_CDATA:
        w.Text(n->v.text.text, std::strlen(n->v.text.text), preDepth > 0);
        return;
      case GUMBO_NODE_ELEMENT:
        break;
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

// One parse of a UTF-8 text; the arena holds the tree for as long as it lives. A parse that
// would outgrow the arena's budget is abandoned with TextError.
const GumboOutput* Parse(const std::string& utf8, Arena& arena) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Arena::Alloc;
  options.deallocator = &Arena::Free;
  options.userdata = &arena;
  options.max_errors = 0;  // the parse errors are of no use here
  // Only the parser's C frames lie between here and the allocator that jumps back.
  switch (setjmp(arena.escape)) {
    case 0:
      break;
    case Arena::kOverBudget:
      throw TextError("разметка слишком сложна: её разбор занял бы больше " +
                      std::to_string((arena.Budget() + (1 << 20) - 1) >> 20) + " МБ памяти");
    default:
      throw TextError("не хватило памяти для разбора разметки");
  }
  GumboOutput* output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
  if (!output) throw AppError("Не удалось разобрать текст как HTML");
  // The arena frees the whole tree at once; gumbo_destroy_output would only walk it to call
  // the no-op deallocator.
  return output;
}

void WalkOutput(const GumboOutput* output, size_t room, std::string& out, MarkSink* marks) {
  out.resize(room);  // room enough for most texts; the writer grows it if needed
  if (const GumboNode* body = BodyOf(output)) Walk(body, out, marks);
  else out.clear();
}

// ---- texts that need no parser ---------------------------------------------------------

// Classes of bytes, by what they can do to a parse.
enum ByteClass : uint8_t {
  kNotText = 1,      // markup ('<', '&') or a character the parser replaces (controls)
  kBreakSpace = 2,   // tab, line feed, form feed, carriage return
  kSpace = 4,        // ' '
  kDashLike = 8,     // '-', '!', '>': what ends a comment or a script's escaped text
  kDoubleQuote = 16,
  kSingleQuote = 32,
  kUnquoted = 64,    // what an unquoted attribute value cannot hold: quotes, '=', '`', '>'
};

// The class of every byte. A byte is plain text when the parser shows it as itself between
// two letters; that is asked of the parser once, so the table follows it exactly.
const std::array<uint8_t, 256>& ByteClasses() {
  static const auto table = [] {
    std::array<uint8_t, 256> t{};
    std::string html, utf8, out;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      uint8_t k = 0;
      if (c == ' ') k = kSpace;
      else if (IsHtmlSpace(static_cast<unsigned char>(c))) k = kBreakSpace;
      else if (c == '<' || c == '&') k = kNotText;
      else {
        html = std::string("a") + c + "a";
        utf8.clear();
        AppendUtf8Of1251(html, utf8);
        Arena arena(HtmlParseBudget(html.size()));
        WalkOutput(Parse(utf8, arena), 16, out, nullptr);
        if (out != html) k = kNotText;
      }
      if (c == '-' || c == '!' || c == '>') k |= kDashLike;
      if (c == '"') k |= kDoubleQuote | kUnquoted;
      if (c == '\'') k |= kSingleQuote | kUnquoted;
      if (c == '=' || c == '`' || c == '>') k |= kUnquoted;
      t[b] = k;
    }
    return t;
  }();
  return table;
}

uint8_t ClassesOf(std::string_view text) {
  const auto& classes = ByteClasses();
  uint8_t k = 0;
  for (char c : text) k |= classes[static_cast<unsigned char>(c)];
  return k;
}

// A text of plain characters and white space parses as one run of text in the body: its
// white space collapses to single spaces, none at the start or the end.
void PlainToText(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool space = false;
  for (char c : text) {
    if (IsHtmlSpace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
}

// ---- templates -------------------------------------------------------------------------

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
  int texts = 0;       // text nodes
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
    case GUMBO_TAG_TITLE: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_STYLE: case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME: case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_PLAINTEXT:
      return true;
    default:
      return false;
  }
}

bool IsScript(const GumboNode* e) {
  return e && e->type == GUMBO_NODE_ELEMENT && IsHtml(e) && e->v.element.tag == GUMBO_TAG_SCRIPT;
}

}  // namespace

size_t HtmlParseBudget(size_t bytes) {
  constexpr size_t kFloor = size_t{16} << 20;
  constexpr size_t kPerByte = 128;
  const size_t most = std::numeric_limits<size_t>::max();
  return bytes > (most - kFloor) / kPerByte ? most : kFloor + bytes * kPerByte;
}

void ParseHtmlToText(std::string_view html, std::string& out) {
  out.clear();
  if (html.empty()) return;
  std::string utf8;
  AppendUtf8Of1251(html, utf8);
  Arena arena(HtmlParseBudget(html.size()));
  WalkOutput(Parse(utf8, arena), html.size() + 16, out, nullptr);
}

void HtmlToText(std::string_view html, std::string& out) {
  if (!(ClassesOf(html) & kNotText)) {
    PlainToText(html, out);
    return;
  }
  ParseHtmlToText(html, out);
}

std::string HtmlToText(std::string_view html) {
  std::string out;
  HtmlToText(html, out);
  return out;
}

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
    if (fill.front() == ' ' || fill.back() == ' ' || fill.find("  ") != std::string_view::npos) return false;
  }
  return true;
}

bool HtmlTemplate::Displayed(std::span<const std::string_view> fills, std::string& out) const {
  return Assemble(fills, out, nullptr);
}

bool HtmlTemplate::Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts) const {
  cuts.clear();
  return Assemble(fills, out, &cuts);
}

bool HtmlTemplate::Assemble(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>* cuts) const {
  if (!usable_ || fills.size() != holes_.size()) return false;
  size_t size = displayed_.size();
  for (size_t i = 0; i < holes_.size(); ++i) {
    if (!Accepts(holes_[i], fills[i])) return false;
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
      cuts->push_back(Cut{out.size(), fixedOf_[k] - 1});
      begin = run.end;
    }
    append(shown.substr(begin, end - begin));
  };
  size_t pos = 0;
  for (size_t k = 0; k < marks_.size(); ++k) {
    const Mark& m = marks_[k];
    stretch(k, pos, m.at);
    const std::string_view fill = fills[m.hole];
    if (!fill.empty()) append(fill);
    else if (!m.pre && !out.empty() && out.back() == ' ') spaceOnHold = true;
    pos = m.at + 1;
  }
  stretch(marks_.size(), pos, shown.size());
  if (spaceOnHold) out.pop_back();
  return true;
}
