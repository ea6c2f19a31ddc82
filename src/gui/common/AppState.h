#pragma once
// The long-lived state the main window owns and hands to its pages.

#include <memory>
#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagStore.h"
#include "core/settings/Config.h"
#include "core/settings/Locations.h"
#include "core/text/Random.h"

struct AppState {
  explicit AppState(uint64_t seed) : rng(seed) {}
  TmyConfig config;
  TagStore tags;
  TudDictionary dictionary;
  Locations locations;     // where each of the program's files lives
  int selectedTag = -1;    // SelectedTag: the tag last loaded into the tag panel's fields
  Random rng;
};
