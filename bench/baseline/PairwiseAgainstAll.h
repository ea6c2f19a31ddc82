// SPDX-License-Identifier: MIT
#pragma once
// The check against every accepted text in its plain quadratic form: each text measured
// against each accepted text in turn, one shingle set per accepted text.

#include <memory>

#include "core/generator/Uniqueness.h"

// What MakeAgainstAllCheck answers, pair by pair, in step with the run.
std::unique_ptr<UniquenessCheck> MakePairwiseAgainstAllCheck(bool lemmatize, int limit);
