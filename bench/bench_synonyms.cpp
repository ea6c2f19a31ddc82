// SPDX-License-Identifier: MIT
// Find Synonyms on a ~100 KB Russian article with the dictionary imported from the system's
// Russian thesaurus, against the entry-by-entry literal command; and loading and saving that
// dictionary against reading and writing the same bytes. With the morphology data: Find
// Synonyms with morphology on ~100 KB of real pages (debian-faq-ru) against the command
// without it on the same text, and reading the data against reading its bytes. Ratios are
// printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "baseline/LiteralSynonyms.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/dictionary/Thesaurus.h"
#include "core/morphology/Morphology.h"
#include "core/settings/Locations.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"

namespace {

const char* kThesaurus = "/usr/share/mythes/th_ru_RU_v2.dat";
const char* kFaq = "/usr/share/doc/debian/FAQ/ru";

// Real Russian pages, in Windows-1251, one after another up to `size` bytes.
std::string RealPages(size_t size) {
  std::vector<fs::path> pages;
  // With an error code, a missing folder yields an empty listing instead of an exception, so the
  // page list stays empty and main skips the morphology benchmarks.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kFaq, ec))
    if (e.path().extension() == ".html") pages.push_back(e.path());
  // Directory order is unspecified; sorting keeps the text the same from run to run.
  std::sort(pages.begin(), pages.end());
  std::string text;
  // The size is tested only between whole passes over the pages, so the text may overshoot before
  // the cut below. Without the test for an empty list the loop would never end, as nothing would
  // be added.
  while (!pages.empty() && text.size() < size)
    for (const fs::path& p : pages) text += cp1251::FromUtf8(ReadFileBytes(p));
  // Windows-1251 holds one byte per character, so the cut cannot split a letter.
  return text.substr(0, size);
}

// Linux reports this peak in kilobytes. It never falls during the process, so the difference of
// two calls shows only growth beyond the earlier peak.
long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The steps of the constructor depend on each other: the article draws its words from the imported
// dictionary, and the floor's bytes are read back from the file just saved, so both sides of each
// ratio handle the same data. The object owns its temporary folder.
struct Setup {
  TudDictionary dictionary;
  std::string article;
  fs::path folder;
  fs::path dicFile;
  std::string dicBytes;

  Setup() {
    ImportThesaurus(dictionary, ReadFileBytes(kThesaurus));
    article = MakeArticle(100 * 1024);
    folder = fs::temp_directory_path() / ("scx-bench-synonyms-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    dicFile = folder / "base.dic";
    dictionary.SaveToFile(dicFile);
    dicBytes = ReadFileBytes(dicFile);
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Sentences of dictionary words (frequent ones more often, as in real prose), with common
  // small words, capitals at sentence starts, commas, and paragraphs as HTML.
  std::string MakeArticle(size_t size) const {
    std::vector<std::string> vocabulary;
    for (int32_t p = 0; p < dictionary.Count(); ++p) {
      const std::string_view t = dictionary.GetWord(p).Text();
      // Entries that are empty or hold any character outside IsWordChar are left out, so taking
      // the first letter of a picked word below is valid.
      if (!t.empty() && std::all_of(t.begin(), t.end(), IsWordChar)) vocabulary.emplace_back(t);
    }
    const std::vector<std::string> small = {W("и"), W("в"), W("на"), W("не"), W("что"), W("с"), W("по"), W("это")};
    // The fixed seed gives the same article again for the same dictionary and standard library.
    std::mt19937 rng(20240601);
    // Zipf-like ranks: a few words are common, most are rare.
    std::vector<double> weights(vocabulary.size());
    // Position 0 weighs 1/10 and position 90 weighs 1/100, so the first is picked ten times as
    // often. Adding 10 flattens the top: the second word weighs 1/11, not half of the first.
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 10);
    // Weights go by position, so the shuffle decides which words are frequent; otherwise they
    // would be the first ones in the dictionary's order.
    std::shuffle(vocabulary.begin(), vocabulary.end(), rng);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::string text;
    // Tested once per paragraph, so the article ends with a closed paragraph and can exceed the
    // size by part of one.
    while (text.size() < size) {
      text += "<p>";
      const int sentences = 3 + static_cast<int>(rng() % 5);
      for (int s = 0; s < sentences; ++s) {
        const int words = 6 + static_cast<int>(rng() % 10);
        for (int w = 0; w < words; ++w) {
          std::string word = rng() % 4 == 0 ? small[rng() % small.size()] : vocabulary[pick(rng)];
          if (w == 0) word[0] = cp1251::Upper(word[0]);
          text += word;
          // The last word of a sentence gets the full stop without drawing a number; after the
          // others a comma comes one time in nine.
          text += w + 1 == words ? ". " : rng() % 9 == 0 ? ", " : " ";
        }
      }
      text += "</p>\r\n";
    }
    return text;
  }
};

// Benchmark functions receive only their state, so they reach their input through these globals.
// This one points at a local of main and must be set before the benchmarks run.
Setup* setup = nullptr;
std::unique_ptr<Morphology> morphology;
fs::path morphologyFolder;
std::string realPages;

// The command reads the text as the core holds it, in UTF-8.
void BM_RealPagesPlain(benchmark::State& state) {
  const std::string utf8 = cp1251::ToUtf8(realPages);
  for (auto _ : state) {
    // Each iteration needs an untagged text, since the command changes it in place. The copy is
    // timed here and in the morphology run alike.
    std::string text = utf8;
    TagStore tags;
    FindSynonyms(text, tags, setup->dictionary, '$');
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_RealPagesMorphology(benchmark::State& state) {
  size_t tags = 0;
  const std::string utf8 = cp1251::ToUtf8(realPages);
  for (auto _ : state) {
    std::string text = utf8;
    TagStore t;
    FindSynonyms(text, t, setup->dictionary, '$', *morphology);
    benchmark::DoNotOptimize(text.data());
    tags = t.Count();
  }
  state.counters["tags"] = static_cast<double>(tags);
}

void BM_LoadMorphology(benchmark::State& state) {
  // The loaded object is a temporary, so freeing it is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(Morphology::Load(morphologyFolder).get());
}

// The floor: the four files' bytes, read as they are.
void BM_ReadMorphologyBytes(benchmark::State& state) {
  for (auto _ : state)
    for (const char* f : {"words.dawg", "paradigms.array", "suffixes.json", "gramtab-opencorpora-int.json"})
      benchmark::DoNotOptimize(ReadFileBytes(morphologyFolder / f).data());
}
// Results of the last fast iteration, in Windows-1251, kept for the literal benchmark to compare
// with its own.
std::string fastText;
std::vector<std::string> fastTags;

void BM_FindSynonymsFast(benchmark::State& state) {
  const std::string utf8 = cp1251::ToUtf8(setup->article);
  for (auto _ : state) {
    std::string text = utf8;
    TagStore tags;
    FindSynonyms(text, tags, setup->dictionary, '$');
    benchmark::DoNotOptimize(text.data());
    fastText = cp1251::FromUtf8(text);
    fastTags = tags.Lines();
    for (std::string& line : fastTags) line = cp1251::FromUtf8(line);
  }
  state.counters["tags"] = static_cast<double>(fastTags.size());
}

void BM_FindSynonymsLiteral(benchmark::State& state) {
  std::string text;
  TagStore tags;
  for (auto _ : state) {
    // The literal command takes the article in Windows-1251 as it stands, which is why the fast
    // results are converted back before the comparison.
    text = setup->article;
    tags.Clear();
    LiteralFindSynonyms(text, tags, setup->dictionary, '$');
  }
  // Compared after the loop, outside the timing. A mismatch marks the run as failed; Recorder then
  // drops it, and no literal / fast ratio is printed.
  if (text != fastText || tags.Lines() != fastTags) state.SkipWithError("the fast and literal results differ");
}

void BM_LoadDictionary(benchmark::State& state) {
  for (auto _ : state) {
    // Held by pointer so that the destruction can be placed inside the paused stretch.
    auto d = std::make_unique<TudDictionary>();
    d->LoadFromFile(setup->dicFile);
    benchmark::DoNotOptimize(d->Count());
    state.PauseTiming();  // freeing the entries is no part of loading them
    d.reset();
    state.ResumeTiming();
  }
}

// The floor: the file's bytes in one buffer of its size, by a bare loop of reads.
void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) {
    int fd = ::open(setup->dicFile.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      // A read may return fewer bytes than asked for, so each one continues where the last
      // stopped; zero or an error ends the loop.
      ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (r <= 0) break;
      done += static_cast<size_t>(r);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
}

void BM_SaveDictionary(benchmark::State& state) {
  // Saved beside base.dic, not over it, so the load benchmarks keep their input.
  for (auto _ : state) setup->dictionary.SaveToFile(setup->folder / "saved.dic");
}

void BM_WriteBytes(benchmark::State& state) {
  for (auto _ : state) WriteFileAtomic(setup->folder / "written.dic", setup->dicBytes);
}

// Records each benchmark's real and CPU time per iteration (the median when repeated).
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0, cpu = 0;
  };
  std::map<std::string, Times> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      // The bare registered name, without suffixes such as "/repeats:5", so the names given to the
      // ratios below match.
      std::string name = r.run_name.function_name;
      // With five repetitions the first run is stored, the next four are ignored, and the median
      // then replaces it. A benchmark run once keeps its only result.
      if (median || !times.count(name)) times[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before Setup, which imports this file; a machine without it ends with success, not
  // failure.
  if (!fs::exists(kThesaurus)) {
    std::printf("skipped: %s is not installed (Debian package mythes-ru)\n", kThesaurus);
    return 0;
  }
  Setup s;
  setup = &s;
  std::printf("dictionary: %d entries, base.dic %zu bytes; article %zu bytes\n", s.dictionary.Count(),
              s.dicBytes.size(), s.article.size());
  benchmark::RegisterBenchmark("FindSynonyms/fast", BM_FindSynonymsFast)->Unit(benchmark::kMillisecond)->Repetitions(5);
  // Must stay registered after the fast benchmark: they run in this order, and this one checks
  // itself against the fast results.
  benchmark::RegisterBenchmark("FindSynonyms/literal", BM_FindSynonymsLiteral)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Dictionary/load", BM_LoadDictionary)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::RegisterBenchmark("Dictionary/read_same_bytes", BM_ReadBytes)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("Dictionary/save", BM_SaveDictionary)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::RegisterBenchmark("Dictionary/write_same_bytes", BM_WriteBytes)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  morphologyFolder = Morphology::FindData(Locations::Portable("/nonexistent/").MorphologyFolders());
  realPages = RealPages(100 * 1024);
  // RealPages returns either exactly this size or, with no pages found, nothing, so the size test
  // tells whether the pages are there.
  if (!morphologyFolder.empty() && realPages.size() == 100 * 1024) {
    // Setup has already raised the peak, so memory that loading takes below that level does not
    // show in the second figure.
    const long before = PeakKilobytes();
    morphology = Morphology::Load(morphologyFolder);
    std::printf("morphology: %zu bytes held; peak memory %ld KB before loading, %ld KB after\n", morphology->Bytes(),
                before, PeakKilobytes());
    benchmark::RegisterBenchmark("RealPages/plain", BM_RealPagesPlain)->Unit(benchmark::kMillisecond)->Repetitions(5);
    benchmark::RegisterBenchmark("RealPages/morphology", BM_RealPagesMorphology)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
    benchmark::RegisterBenchmark("Morphology/load", BM_LoadMorphology)->Unit(benchmark::kMillisecond)->Repetitions(5);
    benchmark::RegisterBenchmark("Morphology/read_same_bytes", BM_ReadMorphologyBytes)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
  } else {
    std::printf("morphology skipped: the data (npm az) or debian-faq-ru is not installed\n");
  }
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto ratio = [&](const char* a, const char* b, const char* what) {
    // A benchmark that was filtered out, skipped or failed has no entry, and its ratio is left
    // out.
    if (!recorder.times.count(a) || !recorder.times.count(b)) return;
    const auto& ta = recorder.times[a];
    const auto& tb = recorder.times[b];
    // First over second: 500 ms against 10 ms prints 50.00x. Both must be registered with the same
    // time unit, as the stored times are in that unit.
    std::printf("%-44s real %8.2fx   cpu %8.2fx\n", what, ta.real / tb.real, ta.cpu / tb.cpu);
  };
  // Here a larger ratio is better, while the goals below are upper bounds. They are only printed;
  // the exit code does not depend on them.
  ratio("FindSynonyms/literal", "FindSynonyms/fast", "literal / fast Find Synonyms (goal >= 50)");
  ratio("Dictionary/load", "Dictionary/read_same_bytes", "load / read the same bytes (goal <= 2)");
  ratio("Dictionary/save", "Dictionary/write_same_bytes", "save / write the same bytes (goal <= 2)");
  ratio("RealPages/morphology", "RealPages/plain", "with / without morphology (goal <= 5)");
  ratio("Morphology/load", "Morphology/read_same_bytes", "morphology load / read its bytes");
  benchmark::Shutdown();
  return 0;
}
