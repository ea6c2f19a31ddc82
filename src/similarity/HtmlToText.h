#pragma once
// The text the body of an HTML document displays, for the shingle comparison.

#include <string>
#include <string_view>

// `html` is any Windows-1251 text, HTML or plain; the result is Windows-1251 too.
// - Markup, comments and what is never rendered (head, title, script, style, template,
//   noscript and the like) give nothing; inline elements add nothing of their own, so
//   "foo<b>bar</b>" is "foobar".
// - References come out as their characters; a character Windows-1251 lacks becomes '?'.
// - White space collapses as a browser collapses it: a run of spaces, tabs and line breaks
//   is one space, and none is kept at the start or end of a line; inside pre (and the other
//   preformatted elements) it is kept, a line feed being a line break.
// - Block elements (p, div, headings, li, tr, ...) end the line they follow; however many
//   block edges meet, that is one CR LF. Each br is a CR LF of its own. Table cells of a row
//   are separated by a tab. Nothing breaks before the first or after the last character.
// An empty text, or one whose body displays nothing, gives "".
// Throws AppError when the parser gives no document.
std::string HtmlToText(std::string_view html);

// The same, written into `out` (cleared first), so a caller can keep one buffer.
void HtmlToText(std::string_view html, std::string& out);
