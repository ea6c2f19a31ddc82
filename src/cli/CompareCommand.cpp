#include <exception>
#include <iostream>

#include "cli/Commands.h"
#include "core/similarity/Shingles.h"
#include "core/text/FileIo.h"

namespace {

constexpr const char* kCompareHelp =
    "Usage: scriptorix-cli compare A B [--stops] [--no-lemma]\n"
    "\n"
    "Prints the shingle match percentage of text A against text B: the share of A's\n"
    "10-word runs that also occur in B, 0 to 100. Both files are Windows-1251, HTML or plain;\n"
    "either may be - for standard input.\n"
    "\n"
    "  --stops      drop the stop words before comparing\n"
    "  --no-lemma   compare whole words instead of cutting them to crude stems\n";

}  // namespace

int RunCompare(const Args& args) {
  bool stops = false;
  bool lemma = true;
  bool optionsEnded = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (!optionsEnded && (a == "--help" || a == "-h")) {
      std::cout << kCompareHelp;
      return 0;
    }
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a == "--stops") {
      stops = true;
    } else if (!optionsEnded && a == "--no-lemma") {
      lemma = false;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return Usage("compare: unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2)
    return Usage("compare: expected two files, text A and text B, got " + std::to_string(files.size()));
  try {
    std::string a = ReadInput(files[0]);
    std::string b = ReadInput(files[1]);
    std::cout << CompareTexts(a, b, stops, lemma, QuotePath(files[0]), QuotePath(files[1])) << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "scriptorix-cli: compare: " << e.what() << "\n";
    return 2;
  }
}
