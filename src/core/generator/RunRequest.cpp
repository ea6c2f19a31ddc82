// SPDX-License-Identifier: MIT
#include "core/generator/RunRequest.h"

#include <utility>

// Converts the settings record into generator options and joins them with the template, tags and
// folders into one request. MakeRunRequest gets its options through RunSettingsOf, so a setting
// reaches the run only if it is mapped here.
GenerateOptions RunSettingsOf(const TmyConfig& c) {
  return GenerateOptions{.delimiter = c.Delimiter,
                         .oneLine = c.OneLine != 0,
                         .clearFolder = c.ClearFolder != 0,
                         .uniqueCheck = c.UniqueCheck != 0,
                         .uniqueLimit = c.UniqueLimit,
                         .againstAll = c.AgainstAll != 0,
                         .lemmatize = c.Lemmatize != 0,
                         .format = OutputFormatOf(c.SaveHtml != 0, c.SaveOneFile != 0),
                         .encoding = c.OutputEncoding(),
                         .texts = c.TextsWanted,
                         .noRepeats = c.NoRepeats != 0};
}

// `in` is taken by value so its template and tags can be moved out; its other members stay usable
// afterwards.
RunRequest MakeRunRequest(const TmyConfig& config, RunInputs in, const Locations& locations, const Random& rng) {
  RunRequest r{.templ = std::move(in.templ),
               .tags = std::move(in.tags),
               .options = RunSettingsOf(config),
               .programDir = locations.VariantsFolder(),
               .outputDir = in.outputDir ? *in.outputDir : locations.ArticlesFolder(),
               .rng = rng};
  // Order and duplicates are kept.
  for (const std::string& name : in.files)
    if (!name.empty() && name != "-") r.inputs.emplace_back(name);
  return r;
}
