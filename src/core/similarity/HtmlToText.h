// SPDX-License-Identifier: MIT
#pragma once
// The text the body of an HTML document displays, for the shingle comparison.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// `html` is any Windows-1251 text, HTML or plain; the result is Windows-1251 too.
// - Markup, comments and what is never rendered (head, title, script, style, template,
//   noscript and the like, elements with the hidden attribute, a dialog that is not open,
//   the fallback content of video and audio) give nothing; inline elements add nothing of
//   their own, so "foo<b>bar</b>" is "foobar". A textarea is a box in the line: its text
//   neither breaks the line nor joins the words beside it ("a<textarea>b</textarea>c" is
//   "a b c").
// - References come out as their characters; a character Windows-1251 lacks becomes '?'.
// - White space collapses as a browser collapses it: a run of spaces, tabs and line breaks
//   is one space, and none is kept at the start or end of a line; inside pre (and the other
//   preformatted elements) it is kept, a line feed being a line break.
// - Block elements (p, div, headings, li, tr, ...) end the line they follow; however many
//   block edges meet, that is one CR LF. Each br is a CR LF of its own. Table cells of a row
//   are separated by a tab. Nothing breaks before the first or after the last character.
// An empty text, or one whose body displays nothing, gives "".
// Throws TextError (unnamed) when parsing the text would take more memory than
// HtmlParseBudget of its size, or more than there is; AppError when the parser gives no
// document.
std::string HtmlToText(std::string_view html);

// The same, written into `out` (cleared first), so a caller can keep one buffer.
void HtmlToText(std::string_view html, std::string& out);

// The same, always through the parser: a text without markup, references or control
// characters is otherwise read without it, which gives the same result.
void ParseHtmlToText(std::string_view html, std::string& out);

// The most memory the parser may take for a text of `bytes` bytes: 16 MB and 128 bytes for
// each byte. Real pages take 5 to 15 bytes a byte and the densest plain markup (a text of
// one-letter tags) about 100; what takes more grows faster than the text.
size_t HtmlParseBudget(size_t bytes);
