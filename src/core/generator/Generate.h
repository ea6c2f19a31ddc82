// SPDX-License-Identifier: MIT
#pragma once
// The generation run: one template, the tag store and the run's options turned into
// TextCount texts, each written as soon as it passes the uniqueness check.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/generator/Uniqueness.h"
#include "core/generator/Variants.h"
#include "core/generator/Writers.h"
#include "core/macros/MacroSyntax.h"
#include "core/macros/TagStore.h"
#include "core/text/Random.h"

// FindTag through a hash map: the first line of each name field wins, as in FindTag.
class TagLookup {
 public:
  explicit TagLookup(const TagStore& tags);
  // Index of the first line whose name field equals the lower-cased name, or -1.
  int Find(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, int> first_;
};

// Calls f(hit, tag) for every macro of the text a run substitutes, in text order, with the
// store index of its tag. Macros not in the store and macros with an empty name are passed
// over: they stay in the text as written.
template <typename F>
void ForEachTaggedMacro(std::string_view text, char delimiter, const TagLookup& lookup, F&& f) {
  std::unordered_map<std::string_view, int> seen;  // each distinct name looked up once
  size_t covered = 0;
  ScanMacros(text, delimiter, [&](const MacroHit& hit) {
    // An empty name is never a macro of its own; a hit inside a name already taken (only
    // possible with a delimiter that does not end names) is left alone too.
    if (hit.name.empty() || hit.pos < covered) return;
    auto [it, fresh] = seen.try_emplace(hit.name, -1);
    if (fresh) it->second = lookup.Find(hit.name);
    if (it->second < 0) return;
    covered = hit.pos + 1 + hit.name.size();
    f(hit, it->second);
  });
}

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
  // `spans`, adds where each variant went: in `compare` when it is given, else in `out`.
  void Fill(const VariantLists& lists, int n, Random& rng, std::string& out, std::vector<FillSpan>* spans = nullptr,
            std::string* compare = nullptr) const;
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

// The statistics the window keeps across runs (signed 32-bit, as shown in the captions).
struct GenerationStats {
  int32_t MatchPercent = 0;
  int32_t MinMatch = 0;
  int32_t MaxMatch = 0;
  int32_t AcceptedCount = 0;
};

// What pressing Multiply resets before the run.
inline void ResetMatchStats(GenerationStats& s) { s.MatchPercent = s.MinMatch = s.MaxMatch = 0; }

// Captions of the progress page.
namespace captions {
std::string Running();                                  // sText1 while the run lasts
std::string Finished();                                 // sText1 after the last text
std::string Stopped(int written, int generated, int textCount);  // sText1 after a stop
std::string Note();                                     // Label7 before any run clears it
std::string UniqueStart();                              // sUnik before the first run
std::string NoComparison();                             // sUnik with the check off
// sUnik with the check on; `againstAll`: the figures are of each accepted text's highest match
// with the texts accepted before it.
std::string UniqueStats(int minMatch, int maxMatch, bool againstAll = false);
// sUnik against every accepted text while no text after the first has been accepted: there
// are no figures yet, and 0% would read as texts that share nothing.
std::string NoneAcceptedYet();
std::string Summary(int textCount, int limit, int accepted, bool againstAll = false);  // sNumTexts with the check on
std::string Count(int done, int textCount);             // sNum: "3/10"
}  // namespace captions

// What became of one text of a run: a few bytes, so that a window or a report may keep one per
// text of a long run.
struct TextOutcome {
  int32_t number = 0;  // n, counted from 0
  int8_t first = -1;   // match percentage with the first text; -1 when not compared
  int8_t highest = -1; // highest match with the texts accepted before it; -1 when not measured
  bool written = false;
  bool operator==(const TextOutcome&) const = default;
};

// The progress of a run, told as it happens.
class GenerationObserver {
 public:
  virtual ~GenerationObserver() = default;
  virtual void SummaryChanged(const std::string& /*caption*/) {}  // sNumTexts; emptied at the start
  virtual void TextCountKnown(int /*textCount*/) {}               // sNum shows it; Progress's maximum
  virtual void TextStarted(int /*n*/, int /*textCount*/) {}       // sNum "n+1/TextCount"; Progress n+1
  virtual void NoteCleared() {}                                   // Label7 emptied
  virtual void UniquenessChanged(const std::string& /*caption*/) {}  // sUnik
  virtual void FirstText(std::string_view /*text*/) {}            // eSample
  virtual void StateChanged(const std::string& /*caption*/) {}    // sText1 at the end
  virtual void TextDone(const TextOutcome& /*outcome*/) {}       // each text, in order
};

// What a run is asked to do: the window fills it from its settings, the command line from its
// options. Unset, every switch is off.
struct GenerateOptions {
  char Delimiter = '$';
  bool OneLine = false;      // every CR LF of the template becomes two spaces
  bool ClearFolder = false;  // what runs write is deleted from the output folder first
  bool UniqueCheck = false;  // each text is measured against the first (GenerationJob::uniqueness)
  int32_t UniqueLimit = 0;   // the highest match percentage a text may have and still be written
  // With UniqueCheck: each text is measured against every text accepted before it, and its
  // highest match is held to the limit (the check is then MakeAgainstAllCheck's).
  bool AgainstAll = false;
  bool SaveHtml = false;     // one HTML page per text
  bool SaveOneFile = false;  // every text appended to articles.txt
  TextEncoding Encoding = TextEncoding::Cp1251;  // of the files written; the texts are UTF-8 inside
};

struct GenerationJob {
  const TagStore& tags;
  const GenerateOptions& options;
  std::string programDir;   // file-system path ending with '/': variants files with a leading backslash
  fs::path outputDir;       // where the texts go
  Random& rng;
  UniquenessCheck* uniqueness = nullptr;  // needed when UniqueCheck is set
  GenerationObserver* observer = nullptr;
  const std::atomic<bool>* stop = nullptr;  // looked at between texts
  // The files the template and the tags were read from: the run refuses to write over them.
  std::vector<fs::path> inputs = {};
};

struct GenerationResult {
  int textCount = 0;
  int generated = 0;  // texts built, whether written or dropped
  bool stopped = false;
  // For each variants file read as UTF-8 with broken sequences, and for what the written files
  // lost to Windows-1251, the notice.
  std::vector<std::string> notices = {};
};

// The run. The template is the editor's text, every line followed by CR LF. Throws AppError
// (TagLineError for a bad order field) and ends there; files written before stay. Nothing is
// cleared or written before every input has been read and checked; the output folder is
// locked for the run, and a run that would write over one of its inputs is refused.
GenerationResult GenerateTexts(std::string_view templ, const GenerationJob& job, GenerationStats& stats);
