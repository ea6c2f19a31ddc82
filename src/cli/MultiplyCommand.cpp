// SPDX-License-Identifier: MIT
// scriptorix-cli multiply: the generation run of the window, driven from the command line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/generator/Generate.h"
#include "core/generator/PossibleTexts.h"
#include "core/generator/RunReport.h"
#include "core/generator/RunRequest.h"
#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

// Runs the text generator from the command line, from arguments to summary. ParseSeed and the
// closures of the option table turn the arguments into a settings record and a few local
// variables. Those, the template and the tags become one RunRequest, which is either counted or
// run. During a run TerminalProgress receives the generator's callbacks: it draws the counter on
// stderr and keeps the outcomes that the report is written from afterwards. The report path is
// checked before the run and the report saved after it, and the summary goes to standard output.
bool ParseSeed(const std::string& text, uint64_t& seed) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits. Leading zeros count too, so 21
  // zeros are refused.
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t next = v * 10 + static_cast<uint64_t>(c - '0');
    // Unsigned arithmetic wraps, and after a wrap the division no longer gives v back. For
    // 18446744073709551616 the last step has v = 1844674407370955161 and next = 0, and 0 / 10
    // differs from v.
    if (next / 10 != v) return false;
    v = next;
  }
  seed = v;
  return true;
}

// "n/count" on a terminal's stderr, a few times a second and once at the end; and each
// text's outcome, when a report is asked for.
class TerminalProgress : public RunObserver {
 public:
  TerminalProgress(bool terminal, bool keepOutcomes) : terminal_(terminal), keepOutcomes_(keepOutcomes) {}
  ~TerminalProgress() override { Finish(); }
  // Clearing shown_ makes a second call do nothing, so the destructor can call it again after a
  // normal end. When an exception leaves the run, the destructor is what ends the counter's line.
  void Finish() {
    if (shown_) std::cerr << "\r" << last_ << "\n";
    shown_ = false;
  }
  void TextDone(const TextOutcome& outcome, const GenerationStats&, std::string_view) override {
    if (keepOutcomes_) outcomes.push_back(outcome);
  }
  void TextStarted(int n, int textCount) override {
    if (!terminal_) return;
    // n counts from 0, so the first of 5 texts shows as "1/5". last_ is set before the time check,
    // so Finish prints the latest count even when its drawing was skipped.
    last_ = std::to_string(n + 1) + "/" + std::to_string(textCount);
    auto now = std::chrono::steady_clock::now();
    // shown_ is false until the first drawing, so the first count appears at once and lastShown_
    // is not looked at before it has been set.
    if (shown_ && now - lastShown_ < std::chrono::milliseconds(100)) return;
    lastShown_ = now;
    shown_ = true;
    std::cerr << "\r" << last_ << std::flush;
  }

  // Filled in the order the texts are done, and left empty unless keepOutcomes was passed as true.
  std::vector<TextOutcome> outcomes;

 private:
  bool terminal_;
  bool keepOutcomes_;
  std::string last_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace

int RunMultiply(const Args& args) {
  std::optional<std::string> templatePath, tagsPath, outDir, programDir, reportPath;
  // The settings record as the window's, with the command's defaults: the check on at 50%.
  TmyConfig config;
  // These defaults must be set before the arguments are read, because the closures below write
  // into the same record.
  config.Delimiter = '$';
  config.UniqueCheck = 1;
  config.UniqueLimit = 50;
  config.Lemmatize = 1;
  TextEncoding encoding = TextEncoding::Cp1251;
  bool repeats = false;
  std::optional<uint64_t> seed;
  bool countOnly = false;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli multiply --template FILE --tags FILE [options]\n"
          "\n"
          "Writes every text of the template, as the window's Multiply command does.\n"
          "\n",
      // An empty name is refused: an empty --program-dir would otherwise put the output
      // folder at the root of the file system.
      .options = {{"--template", "FILE", "the template (UTF-8 or Windows-1251 text); - reads standard input",
                   KeepNonEmptyIn(templatePath, "--template needs a file"), "--template needs a file"},
                  {"--tags", "FILE", "the tag file; - reads standard input",
                   KeepNonEmptyIn(tagsPath, "--tags needs a file"), "--tags needs a file"},
                  {"--out", "DIR",
                   "output folder (default: the program's articles folder, or\n"
                   "'articles' in --program-dir)",
                   KeepNonEmptyIn(outDir, "--out needs a folder"), "--out needs a folder"},
                  {"--program-dir", "DIR",
                   "the folder a variants file name with a leading backslash starts in\n"
                   "(default: the program's own: its folder when it runs as a portable\n"
                   "folder, its data folder when installed)",
                   KeepNonEmptyIn(programDir, "--program-dir needs a folder"), "--program-dir needs a folder"},
                  DelimiterOption(config.Delimiter, {.help = "macro delimiter: $ * + or % (default $)",
                                                     .refused = "--delimiter takes one of $ * + %",
                                                     .missing = "--delimiter takes one of $ * + %"}),
                  {"--html", "", "one HTML page per text", SetTo(config.SaveHtml, true)},
                  {"--one-file", "", "all texts appended to articles.txt", SetTo(config.SaveOneFile, true)},
                  {"--one-line", "", "every text on one line", SetTo(config.OneLine, true)},
                  {"--clear", "",
                   "delete what earlier runs wrote there first (<n>.txt, <n>.html,\n"
                   "articles.txt); other files stay",
                   SetTo(config.ClearFolder, true)},
                  {"--unique-limit", "N",
                   "highest match percentage with the first text still written,\n"
                   "0 to 100 (default 50)",
                   // A limit below 0 writes nothing and one above 100 checks nothing: both are mistakes.
                   [&](const std::string& v) {
                     int limit = 0;
                     // Both ends are accepted: 0 and 100 pass, while -1 and 101 are refused. The
                     // value goes through a local variable, so a refused one never reaches the
                     // record.
                     if (!ParseDecimalInt32(v, limit) || limit < 0 || limit > 100)
                       return std::string("--unique-limit takes a whole number from 0 to 100");
                     config.UniqueLimit = limit;
                     return std::string();
                   },
                   "--unique-limit takes a whole number from 0 to 100"},
                  {"--no-unique", "", "no uniqueness check", SetTo(config.UniqueCheck, false)},
                  {"--against-all", "",
                   "measure each text against every text written before it, not only\n"
                   "the first",
                   SetTo(config.AgainstAll, true)},
                  {"--report", "FILE",
                   "write each text's number, file, matches and outcome to FILE\n"
                   "(CSV: UTF-8 with a byte order mark, fields separated by ';')",
                   KeepNonEmptyIn(reportPath, "--report needs a file"), "--report needs a file"},
                  {"--no-lemma", "", "uniqueness check without lemmatizing", SetTo(config.Lemmatize, false)},
                  {"--seed", "N", "seed of the random choice, for reproducible runs",
                   [&](const std::string& v) {
                     uint64_t s = 0;
                     if (!ParseSeed(v, s)) return std::string("--seed takes a non-negative whole number");
                     // Set only after the whole text was parsed. An empty optional means that no
                     // seed was given, which keeps --seed 0 distinct from no --seed.
                     seed = s;
                     return std::string();
                   },
                   "--seed takes a non-negative whole number"},
                  {"--texts", "N",
                   "write N texts, up to the count of possible texts (default: as many\n"
                   "as the longest list has variants); no two of them equal",
                   [&](const std::string& v) {
                     int texts = 0;
                     // 0 is refused rather than read as "the default number"; leaving the option
                     // out is the way to ask for that.
                     if (!ParseDecimalInt32(v, texts) || texts < 1)
                       return std::string("--texts takes a whole number from 1");
                     config.TextsWanted = texts;
                     return std::string();
                   },
                   "--texts takes a whole number from 1"},
                  {"--repeats", "", "with --texts: written texts may equal one another", SetTo(repeats, true)},
                  EncodingOption(encoding, "of the texts and pages written: cp1251 (default) or utf-8"),
                  {"--count", "", "print how many different texts the tags can make; write nothing",
                   SetTo(countOnly, true)}},
      .column = 20,
      .unknown = "multiply: unknown argument",
      .positional = [](const std::string& a) { return "multiply: unknown argument '" + a + "'"; }};
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  if (!templatePath) return Usage("multiply: --template is missing");
  if (!tagsPath) return Usage("multiply: --tags is missing");

  // The record holds the encoding as a number, 1 for UTF-8 and 0 for Windows-1251, so the enum is
  // translated here once the arguments are read.
  config.FileEncoding = encoding == TextEncoding::Utf8 ? 1 : 0;
  // The switch and the record have opposite senses: --repeats stores 0, its absence 1.
  config.NoRepeats = repeats ? 0 : 1;

  // A folder given on the command line stands for a portable program's folder.
  const Locations locations = programDir ? Locations::Portable(*programDir) : ProgramLocations();
  // The template as the editor holds a loaded file: its lines, each followed by CR LF.
  std::string templ = ReadTemplateInput(*templatePath);
  TagStore tags;
  TagFileNotes notes;
  // The template was read first, so when both names are "-" it gets standard input and this read
  // throws. ReadTagInput has already warned of what it put into notes.
  tags.SetLines(ReadTagInput(*tagsPath, notes));
  // The articles folder is made just when the output will go there: not with --out, and not with
  // --count, which writes no texts.
  if (!outDir && !countOnly) locations.Prepare({.config = false, .data = false, .articles = true});
  RunRequest request = MakeRunRequest(config,
                                      RunInputs{.templ = std::move(templ),
                                                .tags = std::move(tags),
                                                .files = {*templatePath, *tagsPath},
                                                .outputDir = outDir ? std::optional<fs::path>(*outDir) : std::nullopt},
                                      locations, Random(seed ? *seed : ClockSeed()));
  // A reference into request, so request must stay where it is until the summary has been printed.
  const GenerateOptions& options = request.options;
  std::optional<TerminalProgress> progress;
  // Two separate reasons to observe the run: a terminal on stderr gets the counter, a report needs
  // the outcomes. With a report and stderr sent to a file, outcomes are kept and no counter is
  // drawn.
  if (::isatty(STDERR_FILENO) || reportPath) progress.emplace(::isatty(STDERR_FILENO), reportPath.has_value());
  GenerationResult result;
  try {
    // Counting returns before the report path is checked or any text is made, so --report has no
    // effect with --count. With --one-line the count is taken on the one-line form of the
    // template.
    if (countOnly) {
      std::cout << CountPossibleTexts(options.oneLine ? ToOneLine(request.templ) : request.templ, options.delimiter,
                                      request.tags, ShapeOf(request.tags, request.programDir))
                       .Text()
                << "\n";
      return kExitDone;
    }
    // The report is written after the run: whatever would stop it is found before.
    if (reportPath) {
      // A copy, so that the variants files can be added for the check without changing the inputs
      // in the request. With them the check knows the files named by the tags as well as those
      // named on the command line.
      std::vector<fs::path> inputs = request.inputs;
      for (fs::path& f : VariantsFiles(request.tags, request.programDir)) inputs.push_back(std::move(f));
      CheckReportPath(*reportPath, inputs, request.outputDir);
    }
    // The observer is a plain pointer into progress, which is declared outside the try and so
    // outlives the run. It is null when there is neither a terminal nor a report.
    result = RunTexts(request, RunControl{.observer = progress ? &*progress : nullptr});
  } catch (const TagLineError& e) {
    // The window shows the bare message; here the file and its line say where to look.
    throw AppError(QuotePath(*tagsPath) + ", строка " + std::to_string(e.index + 1) + ": " + e.what());
  }
  // Ends the counter's line before the warnings below, which go to stderr too and would otherwise
  // continue on it.
  if (progress) progress->Finish();
  // progress is certain to hold a value here: a given reportPath is one of the two conditions that
  // create it, and it also turns on keeping the outcomes.
  if (reportPath) SaveRunReport(*reportPath, progress->outcomes, options);
  for (const std::string& notice : result.notices) Warn(notice);
  const GenerationStats& stats = result.stats;
  std::cout << "multiply: " << result.textCount << " texts generated, " << stats.acceptedCount << " written to "
            << request.outputDir.string();
  // This case must come before the general one. If 5 texts were made with --against-all and just
  // one was accepted, no written text has an earlier one to be measured against. With a single
  // text or --no-unique, neither branch adds anything.
  if (options.uniqueCheck && result.textCount > 1 && options.againstAll && stats.acceptedCount <= 1)
    // No figure to give: 0% would read as texts that share nothing.
    std::cout << " (no text after the first was accepted, limit " << options.uniqueLimit << "%)";
  else if (options.uniqueCheck && result.textCount > 1)
    std::cout << (options.againstAll ? " (highest match of each written text with those before it: min "
                                     : " (match with the first text: min ")
              << stats.minMatch << "%, max " << stats.maxMatch << "%, limit " << options.uniqueLimit << "%)";
  std::cout << "\n";
  if (result.repeated > 0)
    Warn("multiply: " + std::to_string(result.repeated) + " texts not written: every one of " +
         std::to_string(kRepeatDraws) + " draws repeated a text written before");
  // Texts that were rejected or left out as repeats do not change the exit code; failures leave
  // this function as exceptions.
  return kExitDone;
}
