#pragma once
// The long-lived state the main window owns and hands to its pages.

#include <memory>
#include <string>

#include "app/Config.h"
#include "dictionary/Dictionary.h"
#include "macros/TagStore.h"
#include "text/Random.h"

struct AppState {
  explicit AppState(uint64_t seed) : rng(seed) {}
  TmyConfig config;
  TagStore tags;
  TudDictionary dictionary;
  std::string programDir;  // the executable's folder, ending with '/'
  int selectedTag = -1;    // SelectedTag: the tag last loaded into the tag panel's fields
  Random rng;
};
