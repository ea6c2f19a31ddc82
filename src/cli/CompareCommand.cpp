// SPDX-License-Identifier: MIT
// scriptorix-cli compare A B [--stops] [--no-lemma]
#include <exception>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/similarity/Shingles.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"

// Prints one match percentage for two texts, with the second measured against in the order given.
// The table's closures fill the two switches and the file list. Both files are then read as UTF-8,
// turned into Windows-1251 and handed to CompareTexts along with their quoted names.
int RunCompare(const Args& args) {
  bool stops = false;
  bool lemma = true;
  std::vector<std::string> files;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli compare A B [--stops] [--no-lemma]\n"
          "\n"
          "Prints the shingle match percentage of text A against text B: the share of A's\n"
          "10-word runs that also occur in B, 0 to 100. Both files are HTML or plain text, UTF-8 or\n"
          "Windows-1251; "
          "either may be - for standard input.\n"
          "\n",
      .options = {{"--stops", "", "drop the stop words before comparing", SetTo(stops, true)},
                  {"--no-lemma", "", "compare whole words instead of cutting them to crude stems",
                   SetTo(lemma, false)}},
      .column = 13,
      .unknown = "compare: unknown option",
      .dashDashEnds = true,
      .positional = AddTo(files)};
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  if (files.size() != 2)
    return Usage("compare: expected two files, text A and text B, got " + std::to_string(files.size()));
  // Usage messages above already begin with "compare: ", so they stay outside the try. Failures of
  // reading and comparing get the prefix from the catch.
  try {
    // The comparison reads Windows-1251, a character it lacks as "?", as it always has.
    std::string a = cp1251::FromUtf8(ReadTextInput(files[0]));
    // The files are read in order, so "compare - -" fails here: ReadInput gives out standard input
    // once.
    std::string b = cp1251::FromUtf8(ReadTextInput(files[1]));
    std::cout << CompareTexts(a, b, stops, lemma, QuotePath(files[0]), QuotePath(files[1])) << "\n";
    return kExitDone;
  } catch (const std::exception& e) {
    // Told by main as every failure is, naming the command.
    throw AppError(std::string("compare: ") + e.what());
  }
}
