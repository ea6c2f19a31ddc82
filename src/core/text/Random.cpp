// SPDX-License-Identifier: MIT
#include "core/text/Random.h"

#include <chrono>

uint32_t Random::Below(uint32_t bound) {
  // Lemire's multiply-shift with rejection: uniform, one multiplication in the common case.
  uint64_t x = static_cast<uint32_t>(engine_());
  uint64_t m = x * bound;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < bound) {
    uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    while (low < threshold) {
      x = static_cast<uint32_t>(engine_());
      m = x * bound;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
