// SPDX-License-Identifier: MIT
#pragma once
// The walk over the parser's tree that writes what a document's body displays, shared by the
// files of the HTML step.

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace html {

inline bool IsHtml(const GumboNode* n) { return n->v.element.tag_namespace == GUMBO_NAMESPACE_HTML; }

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

// Writes the text the body of a parsed document displays into `out`, given `room` bytes to
// begin with (it grows when the text needs more). With `marks`, every mark of a template's
// hole is written as one placeholder byte and its place recorded.
void WalkOutput(const GumboOutput* output, size_t room, std::string& out, MarkSink* marks);

}  // namespace html
