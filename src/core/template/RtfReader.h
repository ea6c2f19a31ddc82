// SPDX-License-Identifier: MIT
#pragma once
// Rich Text Format to plain UTF-8 text, for loading templates saved by word processors.
// Only the text matters to the program; bold, italic and underline runs are kept so the editor
// can show them until the next highlighting pass.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

// A stretch of the text (byte offsets into RtfDocument::text) with character styles on.
struct StyleRun {
  size_t start = 0;
  size_t length = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const StyleRun&) const = default;
};

struct RtfDocument {
  // UTF-8; paragraphs (\par, \line, table rows) end with CR LF. Control bytes other
  // than the tab never appear, so CR is always followed by LF.
  std::string text;
  std::vector<StyleRun> runs;  // in text order, not overlapping; only runs with a style on
};

// True when the bytes begin with "{\rtf".
bool IsRtf(std::string_view bytes);

// Reads the document's text. Never fails: damaged input (unbalanced braces, truncated
// escapes, absurd numbers, very deep nesting) gives whatever text could be recovered.
RtfDocument ReadRtf(std::string_view bytes);

// ReadRtf(bytes).text.
std::string RtfToText(std::string_view bytes);

}  // namespace rtf
