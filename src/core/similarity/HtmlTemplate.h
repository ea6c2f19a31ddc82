// SPDX-License-Identifier: MIT
#pragma once
// A template's texts read through the HTML step without parsing each of them: the uniqueness
// check's way to read a run's texts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  std::string_view FixedRun(size_t k) const {
    return std::string_view(displayed_).substr(fixed_[k].begin, fixed_[k].end - fixed_[k].begin);
  }
  // Where a fixed run was left out of `out`.
  struct Cut {
    size_t at;     // offset in out
    size_t run;    // index of the run
    size_t marks;  // the holes shown before it, counted as often as they show
  };
  // The same as Displayed, but the fixed runs are left out and their places noted in `cuts`.
  bool Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts) const;

  // The fills a caller's texts had accepted, per hole, so that a fill seen again (a variant
  // comes back in many texts) is compared with its copy instead of tested byte by byte. Up to
  // 16 fills per hole and 1 MB are kept. One per thread, used with one template.
  class Seen {
   public:
    Seen();
    ~Seen();
    Seen(const Seen&) = delete;
    Seen& operator=(const Seen&) = delete;
    void Clear() {
      fills_.clear();
      bytes_ = 0;
    }
    // For the text last read with it, each shown hole's fill, in the order they show, as its
    // number among those kept for the hole, or -1 when it is not kept: two texts with the same
    // numbers between two cuts have the same displayed text there.
    std::span<const int32_t> Shown() const { return shown_; }

   private:
    friend class HtmlTemplate;
    std::vector<std::vector<std::string>> fills_;
    size_t bytes_ = 0;
    std::vector<int32_t> holes_;  // per hole, the number of its fill in the text being read
    std::vector<int32_t> shown_;
  };
  bool Displayed(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>& cuts, Seen& seen) const;

 private:
  struct Hole {
    uint8_t forbidden = 0;  // classes of characters a fill may not hold
    bool tight = false;     // spaces only singly and between other characters
    bool emptyOk = false;   // an empty fill is read exactly
  };
  struct Mark {
    size_t at;  // offset of the mark's placeholder in displayed_
    uint32_t hole;
    bool pre;  // inside preformatted text, where spaces do not collapse
  };
  bool Accepts(const Hole& h, std::string_view fill) const;
  // Accepts, asking `seen` first and noting there what it accepts.
  bool Accepts(size_t hole, std::string_view fill, Seen& seen) const;
  bool Assemble(std::span<const std::string_view> fills, std::string& out, std::vector<Cut>* cuts, Seen* seen) const;
  struct Span {
    size_t begin, end;
  };

  bool usable_ = false;
  std::vector<Hole> holes_;
  std::vector<Mark> marks_;        // the holes that show, in the order they show
  std::string displayed_;          // the template's displayed text, one placeholder byte per mark
  std::vector<Span> fixed_;        // the fixed runs, in displayed_
  std::vector<uint32_t> fixedOf_;  // for each stretch between marks, its fixed run + 1, or 0
};
