// SPDX-License-Identifier: MIT
#pragma once
// The morphology the program shares: found in the first of its folders that holds it, read
// the first time a command needs it (not at start-up, so the window's first paint does not
// wait for it) and then kept for the program's life.

#include <string>
#include <vector>

#include "core/morphology/Morphology.h"

struct MorphologyAccess {
  const Morphology* morphology = nullptr;  // null when the data is missing or damaged
  std::string reason;                      // then why, in Russian, for the user
};

// Loads on the first call that finds the data; safe from any thread. A damaged file is
// reported and not read again.
MorphologyAccess SharedMorphology(const std::vector<std::string>& folders);

// Empty when the data is there (not yet read, or read), else why the option is unavailable;
// looks only at the files' presence.
std::string MorphologyUnavailable(const std::vector<std::string>& folders);
