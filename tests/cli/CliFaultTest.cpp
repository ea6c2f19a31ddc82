// SPDX-License-Identifier: MIT
// scriptorix-cli on files that are missing, binary, damaged or cannot be written: every
// command ends with exit code 0 or with 2 and a message, never with a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

// Prepares broken inputs in a temporary folder, runs the program once for each table row and
// checks how it ends. The inputs are seeded random bytes, a dictionary cut short, a path that does
// not exist and a path below a regular file. The fixed seed makes the random bytes the same on
// each run, so a failure can be repeated.
std::string Binary(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string b(n, '\0');
  for (char& c : b) c = static_cast<char>(rng() & 0xFF);
  return b;
}

TEST(CliFault, EveryCommandOnBadFilesEndsCleanly) {
  TempDir dir;
  const std::string bin = dir.Write("picture.png", Binary(256 * 1024, 3)).string();
  const std::string text = dir.Write("text.txt", "<p>$h1 words $city</p>\r\n").string();
  const std::string missing = (dir / "missing.txt").string();
  const std::string plain = dir.Write("plain.txt", "a file, not a folder").string();
  // Its parent is a regular file, so nothing can be created at this path, whatever the access
  // rights.
  const std::string underFile = plain + "/out.tag";
  const std::string cutDic = [&] {
    TudDictionary d;
    for (int i = 0; i < 3; ++i) d.Add(TudWord("w" + std::to_string(i)), true);
    std::string bytes = d.ToBytes();
    // Dropping the last 100 bytes keeps a proper start with a missing end. The serialized form
    // must be at least 100 bytes long: otherwise the unsigned subtraction wraps and substr returns
    // the whole, undamaged dictionary.
    return dir.Write("cut.dic", bytes.substr(0, bytes.size() - 100)).string();
  }();
  const std::string outDir = (dir / "out").string();

  struct Row {
    const char* what;
    std::vector<std::string> args;
    bool mayPass;  // exit code 0 is an acceptable end too
  } rows[] = {
      {"compare binary files", {"compare", bin, bin}, true},
      {"compare a missing file", {"compare", missing, text}, false},
      {"compare a folder", {"compare", dir.Path().string(), text}, false},
      {"multiply a binary template with binary tags",
       {"multiply", "--template", bin, "--tags", bin, "--out", outDir},
       true},
      {"multiply into a folder that is a file", {"multiply", "--template", text, "--tags", bin, "--out", plain}, true},
      {"multiply with missing tags", {"multiply", "--template", text, "--tags", missing, "--out", outDir}, false},
      {"collect a binary template", {"collect", bin}, true},
      {"collect writing under a file", {"collect", text, "--tags", underFile}, false},
      {"dict list a damaged file", {"dict", "list", "--dict", cutDic}, false},
      {"dict list a binary file", {"dict", "list", "--dict", bin}, false},
      {"dict import a binary thesaurus", {"dict", "import", bin, "--dict", (dir / "new.dic").string()}, false},
      {"synonyms with a damaged dictionary", {"synonyms", text, "--dict", cutDic}, false},
      {"synonyms on a binary template", {"synonyms", bin, "--dict", cutDic}, false},
      {"synonyms writing tags under a file", {"synonyms", text, "--tags", underFile}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CliResult out = RunCli(r.args);
    // Rows with mayPass may end with 0, but a different code still has to meet both checks below,
    // so a crash is caught there too.
    if (out.exitCode == 0 && r.mayPass) continue;
    EXPECT_EQ(out.exitCode, 2) << out.output.substr(0, 2000);
    EXPECT_NE(out.output.find("scriptorix-cli: "), std::string::npos) << out.output.substr(0, 2000);
  }
}

}  // namespace
