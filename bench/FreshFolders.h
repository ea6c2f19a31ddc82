// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks that write files share.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Each timed run writes new files into an empty folder of its own, with the file system's
// dirty pages written out before the clock starts. Overwriting the files of an earlier run,
// or writing while its pages are still being flushed, costs the file system several times
// more than writing new files, and would make every figure depend on what ran before it.
class FreshFolders {
 public:
  FreshFolders(benchmark::State& state, std::string base) : state_(state), base_(std::move(base)) {}
  ~FreshFolders() {
    if (!current_.empty()) std::filesystem::remove_all(current_);
  }
  // The folder for the next run; call it first thing in the loop.
  std::string Next() {
    state_.PauseTiming();
    if (!current_.empty()) std::filesystem::remove_all(current_);
    ::sync();
    current_ = base_ + "-" + std::to_string(++count_) + "/";
    state_.ResumeTiming();
    return current_;
  }

 private:
  benchmark::State& state_;
  std::string base_;
  std::string current_;
  int count_ = 0;
};
