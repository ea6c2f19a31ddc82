// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <random>

// The program's one pseudo-random generator: a uniform integer below a bound.
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  // A uniform integer from 0 to bound - 1; bound must be positive.
  uint32_t Below(uint32_t bound);
  void Seed(uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_;
};

// A seed from the clock, for the window; tests and the CLI pass their own.
uint64_t ClockSeed();
