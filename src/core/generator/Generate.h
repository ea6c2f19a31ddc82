// SPDX-License-Identifier: MIT
#pragma once
// The generation run: one request (the template, the tag store, the run's settings, where it
// reads and writes) turned into texts, each written as soon as its uniqueness check accepts
// it, and told to an observer as it happens. The window and the command line build the
// request (core/generator/RunRequest.h) and word the events themselves.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/generator/TaggedMacros.h"
#include "core/generator/Uniqueness.h"
#include "core/generator/Variants.h"
#include "core/generator/Writers.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagStore.h"
#include "core/text/Random.h"

// The template scanned once: the text between the macros found in the store, and for each
// such macro its tag and whether its variants are capitalised. Macros not in the store and
// macros with an empty name stay in the text as written.
class CompiledTemplate {
 public:
  CompiledTemplate(std::string templ, char delimiter, const TagStore& tags);
  // Appends text n: every macro replaced at its own position by the variant of its tag,
  // random tags drawing in template order; a capitalised macro's variant of more than one
  // character gets its first character in upper case. With `compare`, appends the same text
  // in the form the uniqueness check reads (Windows-1251, '?' for what it lacks), made of the
  // template's and the variants' forms converted once (lists.compareLists, when filled). With
  // `spans`, adds where each variant went: in `compare` when it is given, else in `out`; with
  // `textSpans`, where each went in `out` whatever `compare` is.
  void Fill(const VariantLists& lists, int n, Random& rng, std::string& out, std::vector<FillSpan>* spans = nullptr,
            std::string* compare = nullptr, std::vector<FillSpan>* textSpans = nullptr) const;
  size_t MacroCount() const { return slots_.size(); }
  // The text around the substituted macros, in the form the uniqueness check reads: one part
  // before each, and the rest.
  std::vector<std::string_view> Parts() const;

 private:
  struct Slot {
    size_t begin;  // the delimiter
    size_t end;    // just after the name
    uint32_t tag;
    bool capitalise;
  };
  std::string text_;
  std::vector<Slot> slots_;
  std::vector<std::string> compareParts_;  // one before each slot, and the rest
};

// The figures of a run so far (signed 32-bit, as the progress page shows them). Without the
// check only acceptedCount moves.
struct GenerationStats {
  int32_t matchPercent = 0;  // of the last text measured: with the first, or its highest against all
  int32_t minMatch = 0;
  int32_t maxMatch = 0;
  int32_t acceptedCount = 0;
  // Against every accepted text, min and max are of the accepted texts after the first, and
  // stand for nothing until one is accepted.
  bool measuredAccepted = false;
};

// What became of one text of a run: a few bytes, so that a window or a report may keep one per
// text of a long run.
struct TextOutcome {
  int32_t number = 0;   // n, counted from 0
  int8_t first = -1;    // match percentage with the first text; -1 when not compared
  int8_t highest = -1;  // highest match with the texts accepted before it; -1 when not measured
  bool written = false;
  bool operator==(const TextOutcome&) const = default;
};

// What a run is asked to do: the window fills it from its settings, the command line from its
// options, both through RunSettingsOf. Unset, every switch is off.
struct GenerateOptions {
  char delimiter = '$';
  bool oneLine = false;      // every CR LF of the template becomes two spaces
  bool clearFolder = false;  // what runs write is deleted from the output folder first
  bool uniqueCheck = false;  // each text is measured against the first (MakeUniquenessCheck)
  int32_t uniqueLimit = 0;   // the highest match percentage a text may have and still be written
  // With uniqueCheck: each text is measured against every text accepted before it, and its
  // highest match is held to the limit.
  bool againstAll = false;
  bool lemmatize = true;  // the check compares the words' lemmas
  OutputFormat format = OutputFormat::Texts;
  TextEncoding encoding = TextEncoding::Cp1251;  // of the files written; the texts are UTF-8 inside
  // How many texts: 0 for the longest list's length; otherwise this many, up to the count of
  // possible texts (TextsToWrite).
  int32_t texts = 0;
  // With `texts` set: a text equal to one the run has already made is drawn again.
  bool noRepeats = true;
};

// The draws of one text, with noRepeats, before the run gives it up as a repeat.
inline constexpr int kRepeatDraws = 100;

// Everything a run reads.
struct RunRequest {
  std::string templ;  // the editor's text, every line followed by CR LF
  TagStore tags;
  GenerateOptions options;
  std::string programDir;  // file-system path ending with '/': variants files with a leading backslash
  fs::path outputDir;      // where the texts go
  // The files the template and the tags were read from: the run refuses to write over them.
  std::vector<fs::path> inputs = {};
  // The run's generator: the run draws from it, so it ends where the run left it, also when
  // the run ends with an error.
  Random rng{0};
};

struct GenerationResult {
  int textCount = 0;  // the texts the run was to make
  int generated = 0;  // texts built, whether written or dropped
  bool stopped = false;
  // With noRepeats: the texts not written because every draw repeated a text made before.
  int repeated = 0;
  GenerationStats stats;
  // For each variants file read as UTF-8 with broken sequences, and for what the written files
  // lost to Windows-1251, the notice.
  std::vector<std::string> notices = {};
};

// What happens in a run, in order: its text count once every input is read, then for each text
// its start and what became of it, then its end. Texts are UTF-8.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void RunStarted(int /*textCount*/) {}
  virtual void TextStarted(int /*n*/, int /*textCount*/) {}
  // `text` is the text as built, whether written or not; `stats` the figures with it counted.
  virtual void TextDone(const TextOutcome& /*outcome*/, const GenerationStats& /*stats*/, std::string_view /*text*/) {}
  // Not called when the run ends with an error.
  virtual void RunFinished(const GenerationResult& /*result*/) {}
};

// How a caller follows and steers a run, beside what it asks for.
struct RunControl {
  RunObserver* observer = nullptr;
  const std::atomic<bool>* stop = nullptr;  // looked at between texts
  // The check to use instead of the one the request's settings make (tests and benchmarks
  // measure their own); it decides acceptance all the same.
  UniquenessCheck* check = nullptr;
};

// The check a run of these settings uses: none without uniqueCheck, the comparison with the
// first text, or against every accepted text, each holding the settings' limit.
std::unique_ptr<UniquenessCheck> MakeUniquenessCheck(const GenerateOptions& options);

// How many texts a run of the request writes at most: the longest list's length, or the
// texts asked for, up to the count of possible texts. Throws as the run does for a bad tag
// line or a variants file.
int TextsToWrite(const RunRequest& request);
// The same from figures a caller already has (the count under the tag table): the possible
// texts of the template and the longest list's length.
struct PossibleTexts;
int TextsToWrite(const GenerateOptions& options, const PossibleTexts& possible, int longestList);

// The run. Throws AppError (TagLineError for a bad order field) and ends there; files written
// before stay. Nothing is cleared or written before every input has been read and checked;
// the output folder is locked for the run, and a run that would write over one of its inputs
// is refused.
GenerationResult RunTexts(RunRequest& request, const RunControl& control = {});

// One text of a run, as a preview shows it.
struct SampleText {
  int n = 0;                    // its number, counted from 0
  std::string text;             // as the run builds it (empty when the run makes fewer texts)
  std::vector<FillSpan> spans;  // where each macro's variant went, in template order
  int count = 0;                // the texts the run makes
};
// Text n of a run of the request, made as the run makes it: the same template, lists, draws
// from the same generator and checks for the texts before it, so it equals text n of that run;
// nothing is written and the request's generator is left alone. Throws as the run does.
SampleText PreviewText(RunRequest request, int n);
