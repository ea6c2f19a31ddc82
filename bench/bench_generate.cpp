// A whole generation run: 10,000 texts of a 5 KB HTML template with 40 macros.
//
//   bench_generate                        the timings (floor, run, literal run, run with check)
//   bench_generate --rss-texts=N          one run of N texts, then its peak resident size
//
// The floor writes files of the same sizes with a bare loop, so the ratio run/floor is what
// the generation adds to the file system's own cost.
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
#include <string>
#include <vector>

#include "baseline/LiteralGenerate.h"
#include "generator/Generate.h"
#include "text/CodePage.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kTexts = 10000;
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
// file of `texts` lines, which fixes the number of texts.
Workload MakeWorkload(int texts) {
  Workload w;
  w.programDir = MakeTempDir();
  Random rng(1);
  const std::string words[] = {W("статья"),  W("текст"),    W("материал"), W("программа"), W("размножение"),
                               W("качество"), W("уникальный"), W("вариант"),  W("шаблон"),    W("сайт")};
  auto phrase = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " " : "") + words[rng.Below(std::size(words))];
    return s;
  };
  for (int m = 0; m < kMacros; ++m) {
    std::string name = "m" + std::to_string(m);
    if (m == kMacros - 1) {
      std::string lines;
      for (int i = 0; i < texts; ++i) lines += phrase(3) + " " + std::to_string(i) + "\r\n";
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
  while (body.size() < 5000 || m < kMacros) {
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

TmyConfig Settings(bool uniqueCheck) {
  TmyConfig c;
  c.Delimiter = '$';
  c.UniqueCheck = uniqueCheck;
  c.UniqueLimit = 50;
  return c;
}

const Workload& Shared() {
  static Workload w = MakeWorkload(kTexts);
  return w;
}

void Generate(const Workload& w, const TmyConfig& cfg, const stdfs::path& out, UniquenessCheck* check = nullptr) {
  Random rng(7);
  GenerationStats stats;
  GenerationJob job{.tags = w.tags, .config = cfg, .programDir = w.programDir, .outputDir = out, .rng = rng,
                    .uniqueness = check};
  GenerateTexts(w.templ, job, stats);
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

void BM_FloorWriteFiles(benchmark::State& state) {
  const std::vector<size_t>& sizes = TextSizes();
  std::string out = Shared().programDir + "floor/";
  ::mkdir(out.c_str(), 0777);
  std::string bytes(*std::max_element(sizes.begin(), sizes.end()), 'x');
  for (auto _ : state) {
    for (size_t n = 0; n < sizes.size(); ++n) {
      std::string path = out + std::to_string(n) + ".txt";
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, bytes.data(), sizes[n]) != static_cast<ssize_t>(sizes[n]) || ::close(fd) != 0)
        state.SkipWithError("write failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}
BENCHMARK(BM_FloorWriteFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateNoCheck(benchmark::State& state) {
  TextSizes();
  const Workload& w = Shared();
  for (auto _ : state) Generate(w, Settings(false), w.programDir + "run/");
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["template_bytes"] = static_cast<double>(w.templ.size());
}
BENCHMARK(BM_GenerateNoCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts alone, built and thrown away: what the substitution costs without any file.
void BM_BuildTextsOnly(benchmark::State& state) {
  const Workload& w = Shared();
  const VariantLists lists = BuildVariantLists(w.tags, w.programDir);
  const CompiledTemplate compiled(w.templ, '$', w.tags);
  Random rng(7);
  std::string text;
  for (auto _ : state) {
    for (int n = 0; n < lists.TextCount; ++n) {
      text.clear();
      compiled.Fill(lists, n, rng, text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_BuildTextsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateHtmlNoCheck(benchmark::State& state) {
  const Workload& w = Shared();
  TmyConfig cfg = Settings(false);
  cfg.SaveHtml = 1;
  for (auto _ : state) Generate(w, cfg, w.programDir + "html/");
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateHtmlNoCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiteralNoCheck(benchmark::State& state) {
  const Workload& w = Shared();
  for (auto _ : state) {
    Random rng(7);
    LiteralGenerateTexts(w.templ, w.tags, Settings(false), w.programDir, w.programDir + "literal/", rng);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_LiteralNoCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

#if SCRIPTORIX_HAVE_SHINGLES
void BM_GenerateWithCheck(benchmark::State& state) {
  const Workload& w = Shared();
  for (auto _ : state) {
    auto check = MakeShingleCheck(true);
    Generate(w, Settings(true), w.programDir + "unique/", check.get());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_GenerateWithCheck)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

long PeakRssKb() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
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
      Generate(w, Settings(false), w.programDir + "rss/");
      long runPeak = PeakRssKb();
      std::printf("texts=%d peak_rss_kb_lists=%ld peak_rss_kb_run=%ld run_minus_lists_kb=%ld\n", texts, listsPeak,
                  runPeak, runPeak - listsPeak);
      stdfs::remove_all(w.programDir);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stdfs::remove_all(Shared().programDir);
  return 0;
}
