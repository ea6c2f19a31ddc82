// SPDX-License-Identifier: MIT
// The preview of text n is text n of the run with the same generator, for every kind of draw a
// run makes before it (random tags, texts drawn again as repeats, texts the check drops, a web
// page's fields), and it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/generator/Generate.h"
#include "core/text/CodePage.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Every text as the run built it, written or not.
struct Texts : RunObserver {
  std::map<int, std::string> built;
  // The text arrives as a view, so it is copied into the map to be compared after the run is over.
  void TextDone(const TextOutcome& o, const GenerationStats&, std::string_view text) override {
    built[o.number] = std::string(text);
  }
};

}  // namespace

TEST(PreviewText, EqualsTextNOfTheRunWithTheSameGenerator) {
  struct Row {
    const char* what;
    std::string templ;
    Strings tags;
    GenerateOptions options;
  } rows[] = {
      {"random and sequential tags",
       std::string("$r и $s, $R.\r\nещё $r\r\n"),
       {"r|||1|||a&b&c&d", "s|||0|||x&y&z"},
       {}},
      {"more texts than the longest list, repeats drawn again",
       "$a $b\r\n",
       {"a|||1|||1&2&3", "b|||1|||x&y"},
       {.texts = 6, .noRepeats = true}},
      {"one line", "$a\r\n$b\r\n", {"a|||1|||1&2&3", "b|||0|||x&y"}, {.oneLine = true}},
      {"the check drops texts",
       std::string("Длинное предложение о погоде, которое идёт долго и говорит о том, что утром было холодно, днём "
                   "стало теплее, а вечером снова пошёл дождь, и все сидели дома, читая книги и слушая радио, $a.\r\n"),
       {std::string("a|||1|||раз&два"), std::string("pad|||0|||1&2&3&4&5&6")},
       {.uniqueCheck = true, .uniqueLimit = 30, .againstAll = true, .lemmatize = false}},
      {"page fields drawn after each written text",
       "<p>$a</p>\r\n",
       {"a|||1|||1&2&3&4", "html-title|||1|||t1&t2&t3", "html-desc|||1|||d1&d2"},
       {.format = OutputFormat::Html}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row gets its own folder, so the check for a leftover output folder cannot be upset by
    // an earlier row.
    TempDir dir;
    TagStore tags;
    tags.SetLines(r.tags);
    RunRequest request{.templ = r.templ,
                       .tags = tags,
                       .options = r.options,
                       .programDir = dir.Dir(),
                       .outputDir = dir / "articles/",
                       .rng = Random(777)};
    // Copied before the run, so the previews start from the seeded generator whatever the run does
    // to its own request.
    RunRequest preview = request;
    Texts seen;
    const GenerationResult result = RunTexts(request, {.observer = &seen});
    ASSERT_GT(result.textCount, 1);
    // Texts the check dropped must be reported too, or the comparison below would miss them.
    ASSERT_EQ(seen.built.size(), static_cast<size_t>(result.textCount));
    // The "pad" tag is not in the template. Its six variants only raise the number of texts, while
    // "a" offers just two wordings of a long sentence, so some must fail the check.
    if (r.options.uniqueCheck) {
      EXPECT_LT(result.stats.acceptedCount, result.textCount) << "a text must be dropped";
    }
    // The longest list here has 3 variants and the options ask for 6 texts, so this proves the row
    // really goes past the lists.
    if (r.options.texts > 0) {
      EXPECT_GT(result.textCount, 3) << "more than the longest list";
    }
    // The run has written its files here. They are removed so that the folder's absence after the
    // previews speaks for the previews alone.
    std::filesystem::remove_all(dir / "articles");
    for (int n = 0; n < result.textCount; ++n) {
      const SampleText sample = PreviewText(preview, n);
      EXPECT_EQ(sample.text, seen.built[n]) << n;
      EXPECT_EQ(sample.count, result.textCount);
      // Each macro's variant is where the spans say, in template order.
      size_t at = 0;
      // Spans must be in order, must not overlap and must end within the text; "at" holds the end
      // of the one before. Adjacent spans may touch.
      for (const FillSpan& span : sample.spans) {
        ASSERT_LE(at, span.begin);
        ASSERT_LE(span.end, sample.text.size());
        at = span.end;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "articles")) << "a preview writes nothing";
    // Compares the next draw with that of a fresh generator of the same seed. The comparison
    // itself draws from the preview's generator, so it has to follow the last preview.
    EXPECT_EQ(preview.rng.Below(1000000), Random(777).Below(1000000)) << "nor draws from the caller's generator";
  }
}

TEST(PreviewText, TheSpansHoldTheVariantsAndATextPastTheRunIsEmpty) {
  TempDir dir;
  TagStore tags;
  // Both tags are sequential and the longest list has two variants, so the run has texts 0 and 1.
  // Text 1 takes the second variant of "a" and, as 1 % 1 = 0, the only one of "b".
  tags.SetLines({std::string("a|||0|||один&два"), "b|||0|||x"});
  RunRequest request{.templ = "$A. $zz $b.\r\n",
                     .tags = tags,
                     .options = {},
                     .programDir = dir.Dir(),
                     .outputDir = dir / "articles/",
                     .rng = Random(1)};
  const SampleText second = PreviewText(request, 1);
  EXPECT_EQ(second.text, std::string("Два. $zz x.\r\n"));
  Strings variants;
  // Spans are byte offsets with the end excluded. "Два" takes 6 bytes in UTF-8, so the spans are 0
  // to 6 and 12 to 13.
  for (const FillSpan& s : second.spans) variants.push_back(second.text.substr(s.begin, s.end - s.begin));
  EXPECT_EQ(variants, (Strings{std::string("Два"), "x"})) << "an unknown macro is no variant";
  // Number 2 equals the count and is the first one out of range. The text is empty, but the count
  // is still filled in.
  const SampleText past = PreviewText(request, 2);
  EXPECT_EQ(past.count, 2);
  EXPECT_TRUE(past.text.empty());
}
