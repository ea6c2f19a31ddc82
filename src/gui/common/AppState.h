// SPDX-License-Identifier: MIT
#pragma once
// The long-lived state the main window owns and hands to its pages.

#include <memory>
#include <optional>
#include <string>

#include "core/dictionary/Dictionary.h"
#include "core/macros/TagStore.h"
#include "core/settings/Config.h"
#include "core/settings/Locations.h"
#include "core/text/Random.h"
#include "core/text/TextFile.h"

struct AppState {
  explicit AppState(uint64_t seed) : rng(seed) {}
  TmyConfig config;
  TagStore tags;
  TudDictionary dictionary;
  Locations locations;     // where each of the program's files lives
  int selectedTag = -1;    // SelectedTag: the tag last loaded into the tag panel's fields
  // The encoding the editor's text and the tags came in, which a save writes them back in;
  // none for a text or tags not read from a file, saved in the output encoding.
  std::optional<TextForm> templateForm, tagsForm;
  Random rng;
};
