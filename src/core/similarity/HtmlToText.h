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

// Many texts made from one template by putting a fill into each of its holes, read without
// parsing each of them. The template is parsed once with a mark in every hole; a text whose
// fills cannot change how the template parses (no markup in them, nothing that would end
// the attribute, comment or script a hole stands in, no white space where collapsing it
// would depend on its neighbours) is then the template's displayed text with the fills put
// in at the marks. Any other text is left to HtmlToText. Const calls may run from several
// threads at once.
class HtmlTemplate {
 public:
  // The template's fixed parts; a hole stands between each two, so there is one part more
  // than there are holes.
  // Throws as HtmlToText does.
  explicit HtmlTemplate(std::span<const std::string_view> parts);

  size_t Holes() const { return holes_.size(); }
  // False when no text of this template can be read without the parser.
  bool Usable() const { return usable_; }

  // HtmlToText of the parts with fills[i] in hole i, written into `out`; false when that
  // text needs the parser (out is then of no use).
  bool Displayed(std::span<const std::string_view> fills, std::string& out) const;

  // Stretches of the template's displayed text that every text shows as they are, each
  // between two characters that neither belong to a word nor can pair into a CR LF; so the
  // words of a text are the words of the rest with those of the stretches put in.
  size_t FixedRuns() const { return fixed_.size(); }
  std::string_view FixedRun(size_t k) const { return std::string_view(displayed_).substr(fixed_[k].begin, fixed_[k].end - fixed_[k].begin); }
  // Where a fixed run was left out of `out`.
  struct Cut {
    size_t at;   // offset in out
    size_t run;  // index of the run
  };
  // The same as Displayed, but the fixed runs are left out and their places noted in `cuts`.
  bool Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts) const;

 private:
  struct Hole {
    uint8_t forbidden = 0;  // classes of characters a fill may not hold
    bool tight = false;     // spaces only singly and between other characters
    bool emptyOk = false;   // an empty fill is read exactly
  };
  struct Mark {
    size_t at;      // offset of the mark's placeholder in displayed_
    uint32_t hole;
    bool pre;       // inside preformatted text, where spaces do not collapse
  };
  bool Accepts(const Hole& h, std::string_view fill) const;
  bool Assemble(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>* cuts) const;
  struct Span {
    size_t begin, end;
  };

  bool usable_ = false;
  std::vector<Hole> holes_;
  std::vector<Mark> marks_;  // the holes that show, in the order they show
  std::string displayed_;    // the template's displayed text, one placeholder byte per mark
  std::vector<Span> fixed_;  // the fixed runs, in displayed_
  std::vector<uint32_t> fixedOf_;  // for each stretch between marks, its fixed run + 1, or 0
};
