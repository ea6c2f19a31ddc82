// SPDX-License-Identifier: MIT
#pragma once
// The progress page's words for what a run tells it.

#include <QString>

#include "core/generator/Generate.h"

namespace captions {
QString Running();                                           // sText1 while the run lasts
QString Finished();                                          // sText1 after the last text
QString Stopped(int written, int generated, int textCount);  // sText1 after a stop
// After Finished or Stopped when texts were left out as repeats; empty when none was.
QString Repeated(int repeated);
QString Note();          // Label7 before any run clears it
QString UniqueStart();   // sUnik before the first run
QString NoComparison();  // sUnik with the check off
// sUnik with the check on; `againstAll`: the figures are of each accepted text's highest match
// with the texts accepted before it.
QString UniqueStats(int minMatch, int maxMatch, bool againstAll = false);
// sUnik against every accepted text while no text after the first has been accepted: there
// are no figures yet, and 0% would read as texts that share nothing.
QString NoneAcceptedYet();
QString Summary(int textCount, int limit, int accepted, bool againstAll = false);  // sNumTexts with the check on
QString Count(int done, int textCount);                                            // sNum: "3/10"

// sUnik after a text of a run with these settings, from the figures with it counted; null
// when the caption stays as it is (the first text of a checked run).
QString AfterText(const GenerateOptions& options, const TextOutcome& outcome, const GenerationStats& stats);
// sText1 and sNumTexts (null when it stays empty) at the end of a run.
QString State(const GenerationResult& result);
QString SummaryOf(const GenerateOptions& options, const GenerationResult& result);
}  // namespace captions
