// SPDX-License-Identifier: MIT
#pragma once
// What the bytes of a text can do to the way the parser reads it: the shortcut of the HTML
// step for a text with no markup, and the test of a template's fill.

#include <cstdint>
#include <string>
#include <string_view>

namespace html {

// Classes of bytes, by what they can do to a parse.
enum ByteClass : uint8_t {
  kNotText = 1,     // markup ('<', '&') or a character the parser replaces (controls)
  kBreakSpace = 2,  // tab, line feed, form feed, carriage return
  kSpace = 4,       // ' '
  kDashLike = 8,    // '-', '!', '>': what ends a comment or a script's escaped text
  kDoubleQuote = 16,
  kSingleQuote = 32,
  kUnquoted = 64,  // what an unquoted attribute value cannot hold: quotes, '=', '`', '>'
};

// The classes of the text's bytes, together.
uint8_t ClassesOf(std::string_view text);

// A text of plain characters and white space parses as one run of text in the body: its
// white space collapses to single spaces, none at the start or the end.
void PlainToText(std::string_view text, std::string& out);

}  // namespace html
