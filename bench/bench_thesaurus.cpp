// SPDX-License-Identifier: MIT
// Thesaurus import of one headword with very many synonyms, against the same synonyms under
// as many headwords of one synonym each: the time per synonym should not grow with the line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Thesaurus.h"

namespace {

std::string Word(int i) { return "w" + std::to_string(i); }

// "head|1" and one line of n synonyms.
std::string OneLongLine(int n) {
  std::string s = "UTF-8\nhead|1\n(s)";
  for (int i = 0; i < n; ++i) s += "|" + Word(i);
  return s + "\n";
}

// n headwords of one synonym each: as many entries and links, every line short.
std::string ManyShortLines(int n) {
  std::string s = "UTF-8\n";
  for (int i = 0; i < n; ++i) s += "h" + std::to_string(i) + "|1\n(s)|" + Word(i) + "\n";
  return s;
}

void Import(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    TudDictionary d;
    benchmark::DoNotOptimize(ImportThesaurus(d, bytes).linked);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportOneLongLine(benchmark::State& state) { Import(state, OneLongLine(static_cast<int>(state.range(0)))); }
void BM_ImportManyShortLines(benchmark::State& state) {
  Import(state, ManyShortLines(static_cast<int>(state.range(0))));
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perItem;  // real time per import
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.iterations > 0) perItem[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_ImportOneLongLine)->Arg(20000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportManyShortLines)->Arg(20000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto at = [&](const char* name) { return recorder.perItem.count(name) ? recorder.perItem[name] : 0.0; };
  const double longSmall = at("BM_ImportOneLongLine/20000"), longBig = at("BM_ImportOneLongLine/320000");
  const double shortBig = at("BM_ImportManyShortLines/320000");
  if (longSmall > 0 && longBig > 0 && shortBig > 0) {
    std::printf("one line of 320k synonyms against 20k, time per synonym: %.2fx\n",
                (longBig / 320000) / (longSmall / 20000));
    std::printf("one line of 320k synonyms against 320k short lines: %.2fx\n", longBig / shortBig);
  }
  benchmark::Shutdown();
}
