// SPDX-License-Identifier: MIT
// The command line as installed (program in <prefix>/bin, data in <prefix>/share/scriptorix)
// for a user whose home cannot be written.
#include <gtest/gtest.h>

#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the program laid out as an installation, run with HOME naming a regular file:
// no folder can be made under it, whoever runs the test.
class UnwritableHome : public ::testing::Test {
 protected:
  UnwritableHome() {
    fs::create_directories(tmp / "usr/bin");
    fs::create_directories(tmp / "usr/share/scriptorix");
    fs::copy_file(SCX_CLI, tmp / "usr/bin/scriptorix-cli");
    tmp.Write("home", "a file where the home folder should be");
    tmp.Write("t.txt", "<p>$a $b</p>\r\n");
    tmp.Write("t.tag", "a|||0|||x&y\r\nb|||0|||1&2\r\n");
  }
  CliResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"env",
                                    "-u",
                                    "XDG_CONFIG_HOME",
                                    "-u",
                                    "XDG_DATA_HOME",
                                    "HOME=" + (tmp / "home").string(),
                                    (tmp / "usr/bin/scriptorix-cli").string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all);
  }
  TempDir tmp;
};

TEST_F(UnwritableHome, ACommandGivenEveryPathNeedsNoFolderOfItsOwn) {
  const std::string templ = (tmp / "t.txt").string(), tags = (tmp / "t.tag").string();
  const CliResult run =
      Run({"multiply", "--template", templ, "--tags", tags, "--out", (tmp / "out").string(), "--no-unique"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadAll(tmp / "out/1.txt"), "<p>y 2</p>\r\n\r\n");
  const CliResult count = Run({"multiply", "--template", templ, "--tags", tags, "--count"});
  EXPECT_EQ(count.out, "2\n") << count.output;
  const CliResult exported = Run({"spintax", "export", "--template", templ, "--tags", tags});
  EXPECT_EQ(exported.out, "<p>{x|y} {1|2}</p>\r\n") << exported.output;
  // Without --out the run needs the documents folder, and says which it cannot make.
  const CliResult noOut = Run({"multiply", "--template", templ, "--tags", tags});
  EXPECT_EQ(noOut.exitCode, 2);
  EXPECT_NE(noOut.err.find((tmp / "home/Documents").string()), std::string::npos) << noOut.err;
}

}  // namespace
