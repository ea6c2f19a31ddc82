// SPDX-License-Identifier: MIT
#pragma once
// The report of a run: one row per text, for a spreadsheet.

#include <span>
#include <string>
#include <vector>

#include "core/generator/Generate.h"

// The report as CSV: UTF-8 with a byte order mark (without it spreadsheets take the file for
// the system's 8-bit code page), CR LF line ends, fields separated by semicolons, which
// spreadsheets set to Russian read as columns (the comma is their decimal separator). Columns:
// the text's number (that of its file), the file written (empty for a dropped text, and
// "articles.txt" when every text goes there), the match with the first text, the highest
// match with an accepted text when the run measured it, and whether the text was written.
// A match the run did not measure is empty.
std::string RunReportCsv(std::span<const TextOutcome> outcomes, const GenerateOptions& options);

// Throws AppError, before a run, when the report could not be saved to `path` (its folder is
// missing or may not be written) or would replace one of the run's input files (`inputs`:
// template, tag and variants files) or a file the run writes or clears in `outputDir`.
void CheckReportPath(const fs::path& path, const std::vector<fs::path>& inputs, const fs::path& outputDir);

// Writes the report to `path` as a whole; throws AppError when it cannot.
void SaveRunReport(const fs::path& path, std::span<const TextOutcome> outcomes, const GenerateOptions& options);
