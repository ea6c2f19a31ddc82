// SPDX-License-Identifier: MIT
// Reading a long variants file of short lines: the count of possible texts (which counts the
// lines as they stream by) against the lists a run builds, with reading the file's bytes as
// the floor. "held_MB" is the heap the result still holds when the call returns.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/generator/PossibleTexts.h"
#include "core/generator/Variants.h"
#include "core/text/FileIo.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kLines = 9'000'000;  // within the run's bound, 63 MB

struct VariantsFile {
  VariantsFile() {
    folder = fs::temp_directory_path() / ("bench_variants_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string bytes;
    bytes.reserve(kLines * 7);
    for (size_t i = 0; i < kLines; ++i) bytes += "abcdef\n";
    std::ofstream(folder / "list.txt", std::ios::binary) << bytes;
    tags.SetLines({"list|||1|||\\list.txt"});
  }
  ~VariantsFile() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string Dir() const { return folder.string() + "/"; }

  fs::path folder;
  TagStore tags;
};

const VariantsFile& File() {
  static const VariantsFile file;
  return file;
}

double HeapMegabytes() {
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

template <class F>
void Measure(benchmark::State& st, F&& read) {
  const VariantsFile& file = File();
  double held = 0;
  for (auto _ : st) {
    const double before = HeapMegabytes();
    auto result = read(file);
    held = HeapMegabytes() - before;
    benchmark::DoNotOptimize(result);
  }
  st.counters["held_MB"] = held;
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(kLines * 7));
}

void BM_ReadBytesFloor(benchmark::State& st) {
  Measure(st, [](const VariantsFile& f) { return ReadFileBytes(f.folder / "list.txt").size(); });
}
void BM_CountFromTags(benchmark::State& st) {
  Measure(st, [](const VariantsFile& f) { return ShapeOf(f.tags, f.Dir()).lengths.at(0); });
}
void BM_CountThroughTheRunsLists(benchmark::State& st) {
  Measure(st, [](const VariantsFile& f) { return BuildVariantLists(f.tags, f.Dir()); });
}

BENCHMARK(BM_ReadBytesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountFromTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountThroughTheRunsLists)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
