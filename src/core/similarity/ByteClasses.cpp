// SPDX-License-Identifier: MIT
#include "core/similarity/ByteClasses.h"

#include <array>

#include "core/similarity/HtmlParser.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/HtmlWalk.h"

namespace html {

namespace {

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

}  // namespace

uint8_t ClassesOf(std::string_view text) {
  const auto& classes = ByteClasses();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  // Four bytes a step, each into its own result, so that the lookups need not wait on each other.
  uint8_t k0 = 0, k1 = 0, k2 = 0, k3 = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    k0 |= classes[p[i]];
    k1 |= classes[p[i + 1]];
    k2 |= classes[p[i + 2]];
    k3 |= classes[p[i + 3]];
  }
  for (; i < n; ++i) k0 |= classes[p[i]];
  return static_cast<uint8_t>(k0 | k1 | k2 | k3);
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

}  // namespace html
