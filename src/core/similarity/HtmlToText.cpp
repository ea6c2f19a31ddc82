// SPDX-License-Identifier: MIT
#include "core/similarity/HtmlToText.h"

#include <limits>

#include "core/similarity/ByteClasses.h"
#include "core/similarity/HtmlParser.h"
#include "core/similarity/HtmlWalk.h"

using namespace html;

size_t HtmlParseBudget(size_t bytes) {
  constexpr size_t kFloor = size_t{16} << 20;
  constexpr size_t kPerByte = 128;
  const size_t most = std::numeric_limits<size_t>::max();
  // Dividing first keeps the multiplication from wrapping: a size too large for the formula gets
  // the highest size_t, not a small budget. A text of 1 MB gets 16 + 128 = 144 MB.
  return bytes > (most - kFloor) / kPerByte ? most : kFloor + bytes * kPerByte;
}

void ParseHtmlToText(std::string_view html, std::string& out) {
  out.clear();
  if (html.empty()) return;
  std::string utf8;
  AppendUtf8Of1251(html, utf8);
  Arena arena(HtmlParseBudget(html.size()));
  // utf8 must outlive the walk, as the tree's original tags point into it.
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
