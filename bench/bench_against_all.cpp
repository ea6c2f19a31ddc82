// SPDX-License-Identifier: MIT
// The uniqueness checks on a realistic project (RealisticProject.h: real Russian sentences,
// texts of about 9 KB) at 1,000 to 100,000 texts, limit 75.
//
//   bench_against_all                     the timings: the floor, runs without a check, with the
//                                         check against the first text and against every
//                                         accepted text, and each check alone (CPU time)
//   bench_against_all --rss-texts=N [--check | --against-all]  one run of N texts, then its
//                                         peak resident size
//   --counting=bytext|avx2|avx512         how the check against every accepted text counts a
//                                         class kept as bits (default: the widest the
//                                         processor has)
//
// The floor writes files of the run's sizes with a bare loop. The checks alone build the texts
// and measure them without writing anything, on one thread, timed in CPU time, so what they
// cost shows apart from the file system and from other work on the machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FreshFolders.h"
#include "RealisticProject.h"
#include "core/generator/Generate.h"
#include "core/similarity/ShingleIndex.h"

namespace {

namespace stdfs = std::filesystem;
constexpr int kLimit = 75;

std::map<int, realistic::Project>& Projects() {
  static std::map<int, realistic::Project> projects;
  return projects;
}

const realistic::Project& Sized(int texts) {
  std::map<int, realistic::Project>& projects = Projects();
  auto it = projects.find(texts);
  if (it == projects.end()) it = projects.emplace(texts, realistic::Make(texts)).first;
  return it->second;
}

void RemoveAll() {
  for (const auto& [texts, p] : Projects()) stdfs::remove_all(p.programDir);
}

GenerateOptions Options(bool check, bool againstAll) {
  GenerateOptions c;
  c.delimiter = '$';
  c.uniqueCheck = check;
  c.uniqueLimit = kLimit;
  c.againstAll = againstAll;
  return c;
}

GenerationStats Generate(const realistic::Project& p, const GenerateOptions& cfg, const std::string& out,
                         UniquenessCheck* check) {
  RunRequest request{
      .templ = p.templ, .tags = p.tags, .options = cfg, .programDir = p.programDir, .outputDir = out, .rng = Random(7)};
  return RunTexts(request, {.check = check}).stats;
}

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The run's texts, in order, as they are filled (random tags drawn as the run draws them), in
// the form the check reads and the run writes by default (Windows-1251).
template <class F>
void ForEachText(const realistic::Project& p, F f) {
  VariantLists lists = BuildVariantLists(p.tags, p.programDir);
  AddComparisonForms(lists);
  const CompiledTemplate compiled(p.templ, '$', p.tags);
  Random rng(7);
  std::string text, compare;
  std::vector<FillSpan> spans;
  for (int n = 0; n < lists.textCount; ++n) {
    text.clear();
    compare.clear();
    spans.clear();
    compiled.Fill(lists, n, rng, text, &spans, &compare);
    f(n, compare, spans, compiled);
  }
}

void BM_RealFloor(benchmark::State& state) {
  const realistic::Project& p = Sized(static_cast<int>(state.range(0)));
  std::vector<size_t> sizes;
  ForEachText(p, [&](int, const std::string& text, const auto&, const auto&) { sizes.push_back(text.size()); });
  const std::string bytes(*std::max_element(sizes.begin(), sizes.end()), 'x');
  FreshFolders folders(state, p.programDir + "floor");
  for (auto _ : state) {
    const std::string out = folders.Next();
    ::mkdir(out.c_str(), 0777);
    for (size_t n = 0; n < sizes.size(); ++n) {
      const int fd = ::open((out + std::to_string(n) + ".txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::write(fd, bytes.data(), sizes[n]) != static_cast<ssize_t>(sizes[n]) || ::close(fd) != 0)
        state.SkipWithError("write failed");
    }
  }
  state.counters["text_bytes"] = static_cast<double>(sizes[0]);
}

void RunWith(benchmark::State& state, const char* base, bool check, bool againstAll) {
  const int texts = static_cast<int>(state.range(0));
  const realistic::Project& p = Sized(texts);
  FreshFolders folders(state, p.programDir + base);
  GenerationStats stats;
  for (auto _ : state) {
    const std::string out = folders.Next();
    std::unique_ptr<UniquenessCheck> c = !check       ? nullptr
                                         : againstAll ? MakeAgainstAllCheck(true, kLimit)
                                                      : MakeShingleCheck(true, kLimit);
    stats = Generate(p, Options(check, againstAll), out, c.get());
  }
  state.counters["written"] = stats.acceptedCount;
  state.counters["max_match"] = stats.maxMatch;
}

void BM_RealNoCheck(benchmark::State& state) { RunWith(state, "none", false, false); }
void BM_RealFirstCheck(benchmark::State& state) { RunWith(state, "first", true, false); }
void BM_RealAgainstAll(benchmark::State& state) { RunWith(state, "all", true, true); }

// The checks alone on one thread: every text built and measured, nothing written.
void CheckOnly(benchmark::State& state, bool againstAll) {
  const int texts = static_cast<int>(state.range(0));
  const realistic::Project& p = Sized(texts);
  int accepted = 0;
  const double cpuBefore = CpuSeconds();
  for (auto _ : state) {
    std::unique_ptr<UniquenessCheck> c =
        againstAll ? MakeAgainstAllCheck(true, kLimit) : MakeShingleCheck(true, kLimit);
    accepted = 0;
    ForEachText(
        p, [&](int n, const std::string& text, const std::vector<FillSpan>& spans, const CompiledTemplate& compiled) {
          if (n == 0) {
            c->SetTemplate(compiled.Parts());
            c->SetFirst(text);
            ++accepted;
            return;
          }
          if (c->Measure(text, spans).highest <= kLimit) ++accepted;
        });
  }
  state.counters["accepted"] = accepted;
  // With the texts' building: BM_RealBuildOnly gives that part.
  state.counters["cpu_us_per_text"] =
      (CpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(texts);
}

// Building the texts alone, to subtract from the checks alone.
void BM_RealBuildOnly(benchmark::State& state) {
  const int texts = static_cast<int>(state.range(0));
  const realistic::Project& p = Sized(texts);
  const double cpuBefore = CpuSeconds();
  for (auto _ : state)
    ForEachText(p,
                [&](int, const std::string& text, const auto&, const auto&) { benchmark::DoNotOptimize(text.data()); });
  state.counters["cpu_us_per_text"] =
      (CpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(texts);
}
void BM_RealFirstCheckOnly(benchmark::State& state) { CheckOnly(state, false); }
void BM_RealAgainstAllOnly(benchmark::State& state) { CheckOnly(state, true); }

#define SIZES ->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_RealFloor) SIZES;
BENCHMARK(BM_RealNoCheck) SIZES;
BENCHMARK(BM_RealFirstCheck) SIZES;
BENCHMARK(BM_RealAgainstAll) SIZES;
BENCHMARK(BM_RealBuildOnly) SIZES->MeasureProcessCPUTime();
BENCHMARK(BM_RealFirstCheckOnly) SIZES->MeasureProcessCPUTime();
BENCHMARK(BM_RealAgainstAllOnly) SIZES->MeasureProcessCPUTime();

long PeakRssKb() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false, againstAll = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    check = check || std::strcmp(argv[i], "--check") == 0;
    againstAll = againstAll || std::strcmp(argv[i], "--against-all") == 0;
    if (std::strncmp(argv[i], "--counting=", 11) == 0) {
      const std::string way = argv[i] + 11;
      ShingleIndex::UseCounting(way == "avx512" ? ShingleIndex::Counting::Avx512
                                : way == "avx2" ? ShingleIndex::Counting::Avx2
                                                : ShingleIndex::Counting::ByText);
      std::printf("counting: %s\n", ShingleIndex::CountingUsed() == ShingleIndex::Counting::Avx512 ? "avx512"
                                    : ShingleIndex::CountingUsed() == ShingleIndex::Counting::Avx2 ? "avx2"
                                                                                                   : "bytext");
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rss-texts=", 12) != 0) continue;
    const int texts = std::atoi(argv[i] + 12);
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const realistic::Project p = realistic::Make(texts);
    { VariantLists lists = BuildVariantLists(p.tags, p.programDir); }
    const long listsPeak = PeakRssKb();
    std::unique_ptr<UniquenessCheck> c = againstAll ? MakeAgainstAllCheck(true, kLimit)
                                         : check    ? MakeShingleCheck(true, kLimit)
                                                    : nullptr;
    const GenerationStats stats = Generate(p, Options(check || againstAll, againstAll), p.programDir + "rss/", c.get());
    const long runPeak = PeakRssKb();
    std::printf("texts=%d check=%d against_all=%d written=%d peak_rss_kb_lists=%ld peak_rss_kb_run=%ld\n", texts,
                check ? 1 : 0, againstAll ? 1 : 0, stats.acceptedCount, listsPeak, runPeak);
    stdfs::remove_all(p.programDir);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveAll();
  return 0;
}
