// SPDX-License-Identifier: MIT
#pragma once
// The long-lived state the main window owns and hands to its pages.

#include <cstdint>

#include "core/dictionary/Dictionary.h"
#include "core/settings/Config.h"
#include "core/settings/Locations.h"
#include "core/text/Random.h"
#include "gui/common/ProjectModel.h"

struct AppState {
  explicit AppState(uint64_t seed) : project(config), rng(seed) {}
  TmyConfig config;
  ProjectModel project;  // the template and the tags, which the views follow
  TudDictionary dictionary;
  Locations locations;  // where each of the program's files lives
  Random rng;
};
