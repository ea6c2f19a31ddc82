// SPDX-License-Identifier: MIT
// A whole generation run: 10,000 texts of a 5 KB HTML template with 40 macros.
//
//   bench_generate                        the timings (floor, runs without and with the check,
//                                         literal runs)
//   bench_generate --rss-texts=N [--check | --against-all]  one run of N texts (with the
//                                         uniqueness check, against the first or against
//                                         every accepted text), then its peak resident size
//
// The floor writes files of the same sizes with a bare loop, so the ratio run/floor is what
// the generation adds to the file system's own cost. The literal run with the check compares
// every text pairwise, shingle by shingle; it is measured on fewer texts and compared per text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FreshFolders.h"
#include "baseline/LiteralGenerate.h"
#include "baseline/PairwiseAgainstAll.h"
#include "core/generator/Generate.h"
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kTexts = 10000;
constexpr int kFewTexts = 200;  // for the literal run with the check
constexpr int kMacros = 40;

struct Workload {
  std::string programDir;  // ends with '/'
  std::string templ;
  TagStore tags;
};

std::string MakeTempDir() {
  std::string tmpl = (stdfs::temp_directory_path() / "scx-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl + "/";
}

// 40 macros, every other one random, 3 to 12 variants each; the last takes its variants from a
// file of `texts` lines, written in `files`, which fixes the number of texts. The template and
// the tags are held as the core holds them, in UTF-8, whatever their files were.
Workload MakeWorkload(int texts, TextEncoding files = TextEncoding::Cp1251) {
  Workload w;
  w.programDir = MakeTempDir();
  Random rng(1), more(2);
  const std::string words[] = {"статья",   "текст",      "материал", "программа", "размножение",
                               "качество", "уникальный", "вариант",  "шаблон",    "сайт"};
  auto phrase = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " " : "") + words[rng.Below(std::size(words))];
    return s;
  };
  for (int m = 0; m < kMacros; ++m) {
    std::string name = "m" + std::to_string(m);
    if (m == kMacros - 1) {
      // Drawn for the largest run, whatever the size, so that a run of fewer texts has the
      // same template and its texts are the first ones of the largest run; lines past that
      // run's come from a generator of their own, so the template stays the same for more.
      std::string lines;
      for (int i = 0; i < std::max(texts, kTexts); ++i) {
        std::string line = phrase(3) + " " + std::to_string(i) + "\r\n";
        if (i < texts) lines += line;
        if (i + 1 == kTexts) std::swap(rng, more);
      }
      std::swap(rng, more);
      lines = EncodeText(lines, NewFileForm(files));
      FILE* f = std::fopen((w.programDir + "variants.txt").c_str(), "wb");
      std::fwrite(lines.data(), 1, lines.size(), f);
      std::fclose(f);
      w.tags.AddTag(name, "\\variants.txt", 0);
      continue;
    }
    std::string variants;
    int count = 3 + static_cast<int>(rng.Below(10));
    for (int v = 0; v < count; ++v) variants += (v ? "&" : "") + phrase(1 + static_cast<int>(rng.Below(3)));
    w.tags.AddTag(name, variants, m % 2);
  }
  std::string body = "<html><head><title>$M0</title></head>\r\n<body>\r\n";
  int m = 0;
  // 5 KB in Windows-1251, so that the template is the one the benchmark always had.
  while (cp1251::FromUtf8(body).size() < 5000 || m < kMacros) {
    body += "<p>" + phrase(5) + " ";
    if (m < kMacros) {
      body += (m % 5 == 0 ? "$M" : "$m") + std::to_string(m);
      ++m;
    }
    body += " " + phrase(7) + ".</p>\r\n";
  }
  w.templ = body + "</body></html>\r\n";
  return w;
}

GenerateOptions Settings(bool uniqueCheck, TextEncoding encoding = TextEncoding::Cp1251) {
  GenerateOptions c;
  c.delimiter = '$';
  c.encoding = encoding;
  c.uniqueCheck = uniqueCheck;
  // Every text is compared, and every one passes, so the run writes the floor's files.
  c.uniqueLimit = 100;
  return c;
}

const Workload& Shared() {
  static Workload w = MakeWorkload(kTexts);
  return w;
}

// The same texts from a UTF-8 variants file, for runs that write UTF-8.
const Workload& SharedUtf8() {
  static Workload w = MakeWorkload(kTexts, TextEncoding::Utf8);
  return w;
}

const Workload& Few() {
  static Workload w = MakeWorkload(kFewTexts);
  return w;
}

// The shingle check kept in step with the run: it reads texts from the template, but on the
// run's own thread.
struct InStep : UniquenessCheck {
  explicit InStep(std::unique_ptr<UniquenessCheck> c) : UniquenessCheck(c->Limit()), check(std::move(c)) {}
  std::unique_ptr<UniquenessCheck> check;
  void SetTemplate(std::span<const std::string_view> parts) override { check->SetTemplate(parts); }
  void SetFirst(std::string_view first) override { check->SetFirst(first); }
  int Compare(std::string_view text) override { return check->Compare(text); }
  int CompareFilled(std::string_view text, std::span<const FillSpan> fills) override {
    return check->CompareFilled(text, fills);
  }
};

GenerationStats Generate(const Workload& w, const GenerateOptions& cfg, const stdfs::path& out,
                         UniquenessCheck* check = nullptr) {
  RunRequest request{
      .templ = w.templ, .tags = w.tags, .options = cfg, .programDir = w.programDir, .outputDir = out, .rng = Random(7)};
  return RunTexts(request, {.check = check}).stats;
}

// The sizes of the texts of one run, as written.
const std::vector<size_t>& TextSizes() {
  static std::vector<size_t> sizes = [] {
    const Workload& w = Shared();
    stdfs::path out = w.programDir + "sizes/";
    Generate(w, Settings(false), out);
    std::vector<size_t> s;
    for (int n = 0; n < kTexts; ++n) s.push_back(stdfs::file_size(out / (std::to_string(n) + ".txt")));
    stdfs::remove_all(out);
    return s;
  }();
  return sizes;
}

// Files of the run's sizes (of its first `texts` texts) written with a bare loop into a fresh
// folder, each by `write`. Past 10,000 texts the sizes come round again: the texts differ there
// by a few digits of their last variant.
template <typename Write>
void WriteFloor(benchmark::State& state, const char* base, Write&& write, size_t texts = kTexts) {
  std::vector<size_t> sizes;
  for (size_t n = 0; n < texts; ++n) sizes.push_back(TextSizes()[n % TextSizes().size()]);
  FreshFolders folders(state, Shared().programDir + base);
  std::string bytes(*std::max_element(sizes.begin(), sizes.end()), 'x');
  for (auto _ : state) {
    const std::string out = folders.Next();
    ::mkdir(out.c_str(), 0777);
    for (size_t n = 0; n < sizes.size(); ++n)
      if (!write(out, std::to_string(n) + ".txt", std::string_view(bytes.data(), sizes[n])))
        state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}

bool WriteFile(const std::string& path, int flags, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  return fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::close(fd) == 0;
}

void BM_FloorWriteFiles(benchmark::State& state) {
  WriteFloor(state, "floor", [](const std::string& out, const std::string& name, std::string_view bytes) {
    return WriteFile(out + name, O_TRUNC, bytes);
  });
}
BENCHMARK(BM_FloorWriteFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same files, each written under a temporary name and renamed into place: what making
// every file appear whole would cost by renames alone.
void BM_FloorWriteFilesRenamed(benchmark::State& state) {
  WriteFloor(state, "floor-renamed", [](const std::string& out, const std::string& name, std::string_view bytes) {
    const std::string tmp = out + "." + name + ".1.tmp";
    return WriteFile(tmp, O_EXCL, bytes) && ::rename(tmp.c_str(), (out + name).c_str()) == 0;
  });
}
BENCHMARK(BM_FloorWriteFilesRenamed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateNoCheck(benchmark::State& state) {
  TextSizes();
  const Workload& w = Shared();
  FreshFolders folders(state, w.programDir + "run");
  for (auto _ : state) Generate(w, Settings(false), folders.Next());
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["template_bytes"] = static_cast<double>(w.templ.size());
}
BENCHMARK(BM_GenerateNoCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same run read from UTF-8 and written in UTF-8: the texts go out as the core holds them.
void BM_GenerateNoCheckUtf8(benchmark::State& state) {
  TextSizes();
  const Workload& w = SharedUtf8();
  FreshFolders folders(state, w.programDir + "run");
  for (auto _ : state) Generate(w, Settings(false, TextEncoding::Utf8), folders.Next());
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateNoCheckUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts alone, built and thrown away: what the substitution costs without any file.
void BM_BuildTextsOnly(benchmark::State& state) {
  const Workload& w = Shared();
  const VariantLists lists = BuildVariantLists(w.tags, w.programDir);
  const CompiledTemplate compiled(w.templ, '$', w.tags);
  Random rng(7);
  std::string text;
  for (auto _ : state) {
    for (int n = 0; n < lists.textCount; ++n) {
      text.clear();
      compiled.Fill(lists, n, rng, text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_BuildTextsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts built and measured against the first, without any file: what the check costs.
void BM_BuildAndCompareOnly(benchmark::State& state) {
  const Workload& w = Shared();
  const VariantLists lists = BuildVariantLists(w.tags, w.programDir);
  const CompiledTemplate compiled(w.templ, '$', w.tags);
  Random rng(7);
  std::string text, compare;
  std::vector<FillSpan> spans;
  VariantLists forms = lists;
  AddComparisonForms(forms);
  auto check = MakeShingleCheck(true, 100);
  check->SetTemplate(compiled.Parts());
  compiled.Fill(forms, 0, rng, text, &spans, &compare);
  check->SetFirst(compare);
  for (auto _ : state) {
    for (int n = 1; n < lists.textCount; ++n) {
      text.clear();
      compare.clear();
      spans.clear();
      compiled.Fill(forms, n, rng, text, &spans, &compare);
      benchmark::DoNotOptimize(check->CompareFilled(compare, spans));
    }
  }
  state.SetItemsProcessed(state.iterations() * (kTexts - 1));
}
BENCHMARK(BM_BuildAndCompareOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateHtmlNoCheck(benchmark::State& state) {
  const Workload& w = Shared();
  GenerateOptions cfg = Settings(false);
  cfg.format = OutputFormat::Html;
  FreshFolders folders(state, w.programDir + "html");
  for (auto _ : state) Generate(w, cfg, folders.Next());
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateHtmlNoCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiteralNoCheck(benchmark::State& state) {
  const Workload& w = Shared();
  FreshFolders folders(state, w.programDir + "literal");
  for (auto _ : state) {
    const std::string out = folders.Next();
    Random rng(7);
    LiteralGenerateTexts(w.templ, w.tags, Settings(false), true, w.programDir, out, rng);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_LiteralNoCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GenerateWithCheck(benchmark::State& state) {
  TextSizes();
  const Workload& w = Shared();
  FreshFolders folders(state, w.programDir + "unique");
  GenerationStats stats;
  for (auto _ : state) {
    const std::string out = folders.Next();
    auto check = MakeShingleCheck(true, 100);
    stats = Generate(w, Settings(true), out, check.get());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["written"] = stats.acceptedCount;
  state.counters["max_match"] = stats.maxMatch;
}
BENCHMARK(BM_GenerateWithCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateWithCheckUtf8(benchmark::State& state) {
  TextSizes();
  const Workload& w = SharedUtf8();
  FreshFolders folders(state, w.programDir + "unique");
  for (auto _ : state) {
    const std::string out = folders.Next();
    auto check = MakeShingleCheck(true, 100);
    Generate(w, Settings(true, TextEncoding::Utf8), out, check.get());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateWithCheckUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateWithCheckInStep(benchmark::State& state) {
  const Workload& w = Shared();
  FreshFolders folders(state, w.programDir + "in-step");
  for (auto _ : state) {
    const std::string out = folders.Next();
    InStep check(MakeShingleCheck(true, 100));
    Generate(w, Settings(true), out, &check);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateWithCheckInStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// CompareTexts for every text, in step: each text and the first parsed again.
void BM_GenerateWithCompareTexts(benchmark::State& state) {
  const Workload& w = Few();
  FreshFolders folders(state, w.programDir + "compare");
  for (auto _ : state) {
    const std::string out = folders.Next();
    auto check = MakeShingleCheck(true, 100, CheckPath::Literal);
    Generate(w, Settings(true), out, check.get());
  }
  state.SetItemsProcessed(state.iterations() * kFewTexts);
}
BENCHMARK(BM_GenerateWithCompareTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LiteralWithCheck(benchmark::State& state) {
  const Workload& w = Few();
  GenerateOptions cfg = Settings(true);
  FreshFolders folders(state, w.programDir + "literal-check");
  for (auto _ : state) {
    const std::string out = folders.Next();
    Random rng(7);
    LiteralGenerateTexts(w.templ, w.tags, cfg, true, w.programDir, out, rng);
  }
  state.SetItemsProcessed(state.iterations() * kFewTexts);
}
BENCHMARK(BM_LiteralWithCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

// Against every accepted text, on runs of 1,000 to 10,000 texts; the floor is the same number
// of files of the same sizes. The limit keeps most texts: with 10 words in every phrase, a
// text's highest match with the texts before it reaches 70% to 80% by the thousands, and 75%
// keeps 97% of 10,000 texts (55% keeps 1%).
constexpr int kAgainstAllLimit = 75;

std::map<int, Workload>& SizedWorkloads() {
  static std::map<int, Workload> workloads;
  return workloads;
}

const Workload& Sized(int texts) {
  std::map<int, Workload>& workloads = SizedWorkloads();
  auto it = workloads.find(texts);
  if (it == workloads.end()) it = workloads.emplace(texts, MakeWorkload(texts)).first;
  return it->second;
}

GenerateOptions AgainstAll() {
  GenerateOptions c = Settings(true);
  c.uniqueLimit = kAgainstAllLimit;
  c.againstAll = true;
  return c;
}

void BM_FloorWriteFilesOf(benchmark::State& state) {
  WriteFloor(
      state, "floor-of",
      [](const std::string& out, const std::string& name, std::string_view bytes) {
        return WriteFile(out + name, O_TRUNC, bytes);
      },
      static_cast<size_t>(state.range(0)));
}
BENCHMARK(BM_FloorWriteFilesOf)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FloorWriteFilesOf)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

template <typename MakeCheck>
void RunAgainstAll(benchmark::State& state, const char* base, MakeCheck&& make) {
  const int texts = static_cast<int>(state.range(0));
  const Workload& w = Sized(texts);
  FreshFolders folders(state, w.programDir + base);
  GenerationStats stats;
  for (auto _ : state) {
    const std::string out = folders.Next();
    std::unique_ptr<UniquenessCheck> check = make();
    stats = Generate(w, AgainstAll(), out, check.get());
  }
  state.SetItemsProcessed(state.iterations() * texts);
  state.counters["written"] = stats.acceptedCount;
  state.counters["min_match"] = stats.minMatch;
  state.counters["max_match"] = stats.maxMatch;
}

void BM_GenerateAgainstAll(benchmark::State& state) {
  RunAgainstAll(state, "against-all", [] { return MakeAgainstAllCheck(true, kAgainstAllLimit); });
}
BENCHMARK(BM_GenerateAgainstAll)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The sizes of the realistic project's runs (bench_against_all), once each.
BENCHMARK(BM_GenerateAgainstAll)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same runs without a check, for the check's added time.
void BM_GenerateNoCheckOf(benchmark::State& state) {
  const int texts = static_cast<int>(state.range(0));
  const Workload& w = Sized(texts);
  FreshFolders folders(state, w.programDir + "no-check");
  for (auto _ : state) Generate(w, Settings(false), folders.Next());
  state.SetItemsProcessed(state.iterations() * texts);
}
BENCHMARK(BM_GenerateNoCheckOf)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every pair measured in turn: quadratic, so only the smaller runs.
void BM_GenerateAgainstAllPairwise(benchmark::State& state) {
  RunAgainstAll(state, "pairwise", [] { return MakePairwiseAgainstAllCheck(true, kAgainstAllLimit); });
}
BENCHMARK(BM_GenerateAgainstAllPairwise)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

long PeakRssKb() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false, againstAll = false;
  for (int i = 1; i < argc; ++i) check = check || std::strcmp(argv[i], "--check") == 0;
  for (int i = 1; i < argc; ++i) againstAll = againstAll || std::strcmp(argv[i], "--against-all") == 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rss-texts=", 12) == 0) {
      int texts = std::atoi(argv[i] + 12);
      // A fixed threshold keeps large blocks out of the heap, so freeing the lists gives
      // their memory back and the two peaks compare fairly.
      ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
      Workload w = MakeWorkload(texts);
      // The variant lists grow with the number of texts (one list holds a line per text);
      // their own peak is measured first, so what the run adds on top of them shows apart.
      { VariantLists lists = BuildVariantLists(w.tags, w.programDir); }
      long listsPeak = PeakRssKb();
      std::unique_ptr<UniquenessCheck> shingles = againstAll ? MakeAgainstAllCheck(true, kAgainstAllLimit)
                                                  : check    ? MakeShingleCheck(true, 100)
                                                             : nullptr;
      Generate(w, againstAll ? AgainstAll() : Settings(check), w.programDir + "rss/", shingles.get());
      long runPeak = PeakRssKb();
      if (againstAll) check = true;
      std::printf(
          "texts=%d check=%d against_all=%d peak_rss_kb_lists=%ld peak_rss_kb_run=%ld "
          "run_minus_lists_kb=%ld\n",
          texts, check ? 1 : 0, againstAll ? 1 : 0, listsPeak, runPeak, runPeak - listsPeak);
      stdfs::remove_all(w.programDir);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stdfs::remove_all(Shared().programDir);
  stdfs::remove_all(SharedUtf8().programDir);
  stdfs::remove_all(Few().programDir);
  for (const auto& [texts, w] : SizedWorkloads()) stdfs::remove_all(w.programDir);
  return 0;
}
