#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/generator/Uniqueness.h"
#include "core/similarity/HtmlTemplate.h"
#include "core/similarity/HtmlToText.h"
#include "core/similarity/ShingleSet.h"
#include "core/similarity/Shingles.h"

namespace {

// CompareTexts, literally, for every text.
class LiteralShingleCheck : public UniquenessCheck {
 public:
  explicit LiteralShingleCheck(bool lemmatize) : lemmatize_(lemmatize) {}
  void SetFirst(std::string_view first) override {
    // Read once here as well, so that a first text the HTML step refuses ends the run where
    // the other path ends it, and is the one named.
    HtmlToText(first);
    first_.assign(first);
  }
  int Compare(std::string_view text) override { return CompareTexts(text, first_, true, lemmatize_); }

 private:
  bool lemmatize_;
  std::string first_;
};

// The first text read once; a text of the template read from the template's own reading
// when its variants allow, through the HTML step otherwise.
class ShingleCheck : public UniquenessCheck {
 public:
  explicit ShingleCheck(bool lemmatize) : lemmatize_(lemmatize) {}

  void SetTemplate(std::span<const std::string_view> parts) override {
    // Reading the template is a shortcut: where it fails, every text goes through the HTML
    // step, as it would without it.
    try {
      template_.emplace(parts);
      if (template_->Usable()) words_.emplace(*template_, true, lemmatize_);
      else template_.reset();
    } catch (const std::exception&) {
      words_.reset();
      template_.reset();
    }
  }
  void SetFirst(std::string_view first) override { first_.emplace(first, true, lemmatize_); }
  int Compare(std::string_view text) override { return first_->MatchPercent(text); }
  int CompareFilled(std::string_view text, std::span<const FillSpan> spans) override {
    if (template_ && spans.size() == template_->Holes()) {
      fills_.clear();
      for (const FillSpan& s : spans) fills_.push_back(text.substr(s.begin, s.end - s.begin));
      if (template_->Displayed(fills_, displayed_, cuts_))
        return first_->MatchDisplayed(displayed_, cuts_, *words_, scratch_).Percent();
    }
    return Compare(text);
  }
  bool MayRunAhead() const override { return true; }

 private:
  bool lemmatize_;
  std::optional<HtmlTemplate> template_;
  std::optional<TemplateWords> words_;  // the words of the template's fixed runs
  std::vector<HtmlTemplate::Cut> cuts_;
  std::optional<ShingleSet> first_;
  std::vector<std::string_view> fills_;
  std::string displayed_;
  ShingleScratch scratch_;
};

}  // namespace

std::unique_ptr<UniquenessCheck> MakeShingleCheck(bool lemmatize, CheckPath path) {
  if (path == CheckPath::Literal) return std::make_unique<LiteralShingleCheck>(lemmatize);
  return std::make_unique<ShingleCheck>(lemmatize);
}
