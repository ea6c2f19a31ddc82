// scriptorix-cli multiply: the generation run of the window, driven from the command line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/Commands.h"
#include "core/generator/Generate.h"
#include "core/macros/TagFile.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

constexpr const char* kMultiplyHelp =
    "Usage: scriptorix-cli multiply --template FILE --tags FILE [options]\n"
    "\n"
    "Writes every text of the template, as the window's Multiply command does.\n"
    "\n"
    "  --template FILE     the template (Windows-1251 text); - reads standard input\n"
    "  --tags FILE         the tag file; - reads standard input\n"
    "  --out DIR           output folder (default: 'articles' in the program folder)\n"
    "  --program-dir DIR   the folder a variants file name with a leading backslash starts in\n"
    "                      (default: the folder of this program)\n"
    "  --delimiter C       macro delimiter: $ * + or % (default $)\n"
    "  --html              one HTML page per text\n"
    "  --one-file          all texts appended to articles.txt\n"
    "  --one-line          every text on one line\n"
    "  --clear             delete what earlier runs wrote there first (<n>.txt, <n>.html,\n"
    "                      articles.txt); other files stay\n"
    "  --unique-limit N    highest match percentage with the first text still written,\n"
    "                      0 to 100 (default 50)\n"
    "  --no-unique         no uniqueness check\n"
    "  --no-lemma          uniqueness check without lemmatizing\n"
    "  --seed N            seed of the random choice, for reproducible runs\n";

bool ParseSeed(const std::string& text, uint64_t& seed) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t next = v * 10 + static_cast<uint64_t>(c - '0');
    if (next / 10 != v) return false;
    v = next;
  }
  seed = v;
  return true;
}

// "n/count" on a terminal's stderr, a few times a second and once at the end.
class TerminalProgress : public GenerationObserver {
 public:
  ~TerminalProgress() override {
    if (shown_) std::cerr << "\r" << last_ << "\n";
  }
  void TextStarted(int n, int textCount) override {
    last_ = captions::Count(n + 1, textCount);
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - lastShown_ < std::chrono::milliseconds(100)) return;
    lastShown_ = now;
    shown_ = true;
    std::cerr << "\r" << last_ << std::flush;
  }

 private:
  std::string last_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace

int RunMultiply(const Args& args) {
  std::optional<std::string> templatePath, tagsPath, outDir, programDir;
  GenerateOptions config;
  config.UniqueCheck = true;
  config.UniqueLimit = 50;
  bool lemmatize = true;
  std::optional<uint64_t> seed;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // An empty name is refused: an empty --program-dir would otherwise put the output
    // folder at the root of the file system.
    auto need = [&](std::optional<std::string>& into) {
      into = value();
      return into.has_value() && !into->empty();
    };
    if (a == "--help" || a == "-h") {
      std::cout << kMultiplyHelp;
      return 0;
    } else if (a == "--template") {
      if (!need(templatePath)) return Usage("--template needs a file");
    } else if (a == "--tags") {
      if (!need(tagsPath)) return Usage("--tags needs a file");
    } else if (a == "--out") {
      if (!need(outDir)) return Usage("--out needs a folder");
    } else if (a == "--program-dir") {
      if (!need(programDir)) return Usage("--program-dir needs a folder");
    } else if (a == "--delimiter") {
      auto v = value();
      if (!v || v->size() != 1 || std::string_view("$*+%").find((*v)[0]) == std::string_view::npos)
        return Usage("--delimiter takes one of $ * + %");
      config.Delimiter = (*v)[0];
    } else if (a == "--unique-limit") {
      auto v = value();
      int limit = 0;
      // A limit below 0 writes nothing and one above 100 checks nothing: both are mistakes.
      if (!v || !ParseDecimalInt32(*v, limit) || limit < 0 || limit > 100)
        return Usage("--unique-limit takes a whole number from 0 to 100");
      config.UniqueLimit = limit;
    } else if (a == "--seed") {
      auto v = value();
      uint64_t s = 0;
      if (!v || !ParseSeed(*v, s)) return Usage("--seed takes a non-negative whole number");
      seed = s;
    } else if (a == "--html") {
      config.SaveHtml = true;
    } else if (a == "--one-file") {
      config.SaveOneFile = true;
    } else if (a == "--one-line") {
      config.OneLine = true;
    } else if (a == "--clear") {
      config.ClearFolder = true;
    } else if (a == "--no-unique") {
      config.UniqueCheck = false;
    } else if (a == "--no-lemma") {
      lemmatize = false;
    } else {
      return Usage("multiply: unknown argument '" + a + "'");
    }
  }
  if (!templatePath) return Usage("multiply: --template is missing");
  if (!tagsPath) return Usage("multiply: --tags is missing");

  std::string dir = programDir ? *programDir : ProgramDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  try {
    // The template as the editor holds a loaded file: its lines, each followed by CR LF.
    std::string templ = ReadTemplateInput(*templatePath);
    TagStore tags;
    TagFileNotes notes;
    tags.SetLines(ReadTagInput(*tagsPath, notes));

    std::unique_ptr<UniquenessCheck> check;
    if (config.UniqueCheck) check = MakeShingleCheck(lemmatize);
    Random rng(seed ? *seed : ClockSeed());
    std::optional<TerminalProgress> progress;
    if (::isatty(STDERR_FILENO)) progress.emplace();
    GenerationStats stats;
    fs::path out = outDir ? fs::path(*outDir) : OutputFolder(dir);
    GenerationJob job{.tags = tags,
                      .options = config,
                      .programDir = dir,
                      .outputDir = out,
                      .rng = rng,
                      .uniqueness = check.get(),
                      .observer = progress ? &*progress : nullptr,
                      .stop = nullptr};
    for (const std::string* input : {&*templatePath, &*tagsPath})
      if (*input != "-") job.inputs.emplace_back(*input);
    GenerationResult result;
    try {
      result = GenerateTexts(templ, job, stats);
    } catch (const TagLineError& e) {
      // The window shows the bare message; here the file and its line say where to look.
      throw AppError(QuotePath(*tagsPath) + ", строка " + std::to_string(e.index + 1) + ": " + e.what());
    }
    progress.reset();
    std::cout << "multiply: " << result.textCount << " texts generated, " << stats.AcceptedCount << " written to "
              << out.string();
    if (config.UniqueCheck && result.textCount > 1)
      std::cout << " (match with the first text: min " << stats.MinMatch << "%, max " << stats.MaxMatch
                << "%, limit " << config.UniqueLimit << "%)";
    std::cout << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "scriptorix-cli: " << e.what() << "\n";
    return 2;
  }
}
