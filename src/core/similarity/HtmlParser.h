// SPDX-License-Identifier: MIT
#pragma once
// The HTML parser's edge, shared by the files of the HTML step: the Windows-1251 text goes in
// as UTF-8, the parser's memory is held to a budget, and code points come back as
// Windows-1251 bytes.

#include <gumbo.h>

#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace html {

// The white space of HTML.
inline bool IsHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Appends the UTF-8 form of a Windows-1251 text.
void AppendUtf8Of1251(std::string_view text, std::string& out);

// Windows-1251 byte of a code point. The code page's characters all lie below U+0500 or in
// U+2000..U+22FF, so two small tables replace a search.
class ByteOfCodePoint {
 public:
  ByteOfCodePoint();
  char operator()(char32_t u) const {
    if (u < low_.size()) return low_[u];
    if (u >= 0x2000 && u < 0x2000 + general_.size()) return general_[u - 0x2000];
    return '?';
  }

 private:
  std::array<char, 0x500> low_;
  std::array<char, 0x300> general_;
};

// The one table, made on first use.
const ByteOfCodePoint& ToByte();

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

// One parse of a UTF-8 text; the arena holds the tree for as long as it lives. A parse that
// would outgrow the arena's budget is abandoned with TextError.
const GumboOutput* Parse(const std::string& utf8, Arena& arena);

}  // namespace html
