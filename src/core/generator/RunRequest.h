// SPDX-License-Identifier: MIT
#pragma once
// The one way to a run's request: from the settings record, which the window fills from its
// profile and its options page and `multiply` from its command-line options, and from where
// the program's files lie. What the two build is the same request for the same settings.

#include <optional>
#include <string>
#include <vector>

#include "core/generator/Generate.h"
#include "core/settings/Config.h"
#include "core/settings/Locations.h"

// The settings of a run as the record holds them.
GenerateOptions RunSettingsOf(const TmyConfig& config);

// What a run reads beside the settings.
struct RunInputs {
  std::string templ;  // the editor's text, every line followed by CR LF
  TagStore tags;
  // The files the template and the tags came from; an empty name or "-" (standard input)
  // stands for none.
  std::vector<std::string> files = {};
  // Where the texts go; by default the articles folder of `locations`.
  std::optional<fs::path> outputDir = std::nullopt;
};

RunRequest MakeRunRequest(const TmyConfig& config, RunInputs inputs, const Locations& locations, const Random& rng);
