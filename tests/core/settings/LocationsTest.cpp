// SPDX-License-Identifier: MIT
// Where the program keeps its files: beside itself as a portable folder, in the user's XDG
// folders when installed.
#include "core/settings/Locations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/text/Errors.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
// Checks which layout Locations::For picks from the folders around the program, where each kind of
// file then goes, how DocumentsFolder reads user-dirs.dirs, and what Prepare creates on disk. The
// tests build real folder trees in a TempDir and pass the home and XDG values in as a
// UserEnvironment. For and DocumentsFolder look at the disk, so a tree has to be complete before
// they are called. Results are compared as exact strings, including the slash that ends every
// folder.
const std::string kData = std::string(SCX_TEST_DATA) + "/";

// A prefix with bin/ and share/scriptorix/demo/, and a home folder, in one temporary folder.
class InstalledTree : public ::testing::Test {
 protected:
  // Both bin/ and share/scriptorix/ are needed for the tree to count as an installation. The home
  // folder stays empty, so whatever appears there later was made by Prepare.
  InstalledTree() {
    fs::create_directories(tmp / "usr/bin");
    // Nothing has made usr/share yet, so this relies on Write creating the missing parent folders.
    tmp.Write("usr/share/scriptorix/demo/text.txt", "template");
    tmp.Write("usr/share/scriptorix/demo/intro.txt", "intro");
    fs::create_directories(tmp / "home");
  }
  std::string Bin() const { return tmp.Dir() + "usr/bin/"; }
  std::string Home() const { return tmp.Dir() + "home/"; }
  // The home is given without its final slash although Home() has one, so the tests also cover the
  // joining. Empty configHome and dataHome stand for unset variables and lead to the defaults
  // under the home.
  UserEnvironment Env() const { return {.home = tmp.Dir() + "home", .configHome = {}, .dataHome = {}}; }

  TempDir tmp;
};

TEST_F(InstalledTree, InstalledProgramUsesTheXdgDefaults) {
  const Locations l = Locations::For(Bin(), Env());
  EXPECT_EQ(l.mode, Locations::Mode::Installed);
  EXPECT_EQ(l.programDir, Bin());
  EXPECT_EQ(l.shareDir, tmp.Dir() + "usr/share/scriptorix/");
  EXPECT_EQ(l.ProfileFolder(), Home() + ".config/scriptorix/");
  EXPECT_EQ(l.DictionaryPath(), Home() + ".local/share/scriptorix/base.dic");
  EXPECT_EQ(l.VariantsFolder(), Home() + ".local/share/scriptorix/");
  EXPECT_EQ(l.SampleFolder(), Home() + ".local/share/scriptorix/demo/");
  EXPECT_EQ(l.ArticlesFolder(), fs::path(Home() + "Documents/Scriptorix/articles/"));
}

TEST_F(InstalledTree, XdgVariablesAreHonouredAndRelativeOnesIgnored) {
  UserEnvironment env = Env();
  // One value lacks the final slash and the next one has it. Both must give exactly one separator,
  // as in "cfg/scriptorix/" and "data/scriptorix/".
  env.configHome = tmp.Dir() + "cfg";
  env.dataHome = tmp.Dir() + "data/";
  Locations l = Locations::For(Bin(), env);
  EXPECT_EQ(l.ProfileFolder(), tmp.Dir() + "cfg/scriptorix/");
  EXPECT_EQ(l.DictionaryPath(), tmp.Dir() + "data/scriptorix/base.dic");
  // The base-directory rule: a relative value is invalid and the default holds.
  env.configHome = "relative/cfg";
  env.dataHome = "data";
  l = Locations::For(Bin(), env);
  EXPECT_EQ(l.ProfileFolder(), Home() + ".config/scriptorix/");
  EXPECT_EQ(l.DictionaryPath(), Home() + ".local/share/scriptorix/base.dic");
}

// Each case starts from a tree that would count as installed and changes one thing, so that change
// alone must turn the mode to Portable.
TEST_F(InstalledTree, PortableWheneverTheLayoutIsNotAnInstallation) {
  struct Case {
    const char* what;
    std::function<void(TempDir&)> change;
    std::string exeDir;  // relative to the temporary folder
  };
  const std::vector<Case> cases = {
      {"demo/ beside the executable wins", [](TempDir& t) { fs::create_directories(t / "usr/bin/demo"); }, "usr/bin/"},
      {"the folder is not named bin", [](TempDir& t) { fs::create_directories(t / "usr/tools"); }, "usr/tools/"},
      {"no share/scriptorix", [](TempDir& t) { fs::remove_all(t / "usr/share/scriptorix"); }, "usr/bin/"},
      {"share/scriptorix is a file",
       [](TempDir& t) {
         // The folder has to go first, because a file cannot be written under a name that a folder
         // still holds.
         fs::remove_all(t / "usr/share/scriptorix");
         t.Write("usr/share/scriptorix", "x");
       },
       "usr/bin/"},
  };
  for (const Case& c : cases) {
    TempDir t;
    fs::create_directories(t / "usr/bin");
    t.Write("usr/share/scriptorix/demo/text.txt", "template");
    c.change(t);
    // Env() points into the fixture's own temporary folder, not into t. A path wrongly taken from
    // the home would therefore differ from the expected one under t.
    const Locations l = Locations::For(t.Dir() + c.exeDir, Env());
    EXPECT_EQ(l.mode, Locations::Mode::Portable) << c.what;
    EXPECT_EQ(l.ProfileFolder(), t.Dir() + c.exeDir) << c.what;
    EXPECT_EQ(l.DictionaryPath(), t.Dir() + c.exeDir + "base.dic") << c.what;
    EXPECT_EQ(l.SampleFolder(), t.Dir() + c.exeDir + "demo/") << c.what;
    EXPECT_EQ(l.ArticlesFolder(), fs::path(t.Dir() + c.exeDir + "articles/")) << c.what;
  }
}

TEST(Locations, PortableKeepsEverythingInTheProgramFolder) {
  // The argument has no final slash and "/opt/scx" must become "/opt/scx/", since file names are
  // appended directly to it.
  const Locations l = Locations::Portable("/opt/scx");
  EXPECT_EQ(l.programDir, "/opt/scx/");
  EXPECT_EQ(l.ProfileFolder(), "/opt/scx/");
  EXPECT_EQ(l.VariantsFolder(), "/opt/scx/");
  EXPECT_EQ(l.ArticlesFolder(), fs::path("/opt/scx/articles/"));
  using Saved = std::vector<std::pair<std::string, std::string>>;
  // Each saved file is a pair of folder and bare name, not one joined path.
  EXPECT_EQ(l.SavedFiles(), (Saved{{"/opt/scx/", "profile.txt"}, {"/opt/scx/", "base.dic"}}));
}

TEST(DocumentsFolder, ReadsUserDirsAsDataOnly) {
  struct Row {
    const char* file;      // user-dirs.dirs; nullptr: none
    std::string expected;  // relative to the home folder unless absolute
  };
  const std::vector<Row> rows = {
      {nullptr, "Documents/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente/"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},  // turned off: the home folder itself
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "My \"Docs\"/"},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", "Documents/"},
      {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", "Documents/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", "Documents/"},
      {"XDG_DOCUMENTSXDIR=\"$HOME/other\"\n", "Documents/"},
      // Nothing but $HOME is expanded, and nothing is ever run.
      {"XDG_DOCUMENTS_DIR=\"$(touch /tmp/scx-never)/docs\"\n", "Documents/"},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/docs\"\n", "Documents/"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", "Documents/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\r\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\r\n", "b/"},  // the last one wins
  };
  for (const Row& row : rows) {
    TempDir t;
    // With configHome empty the file is looked for in .config under the home. A null row writes
    // nothing, so even the home folder is absent and the default must still come back.
    if (row.file) t.Write("home/.config/user-dirs.dirs", row.file);
    const std::string home = t.Dir() + "home";
    // "Dokumente/" becomes home + "/Dokumente/", the empty string becomes home + "/", and
    // "/srv/docs/" is kept as it is.
    const std::string expected = row.expected.starts_with("/") ? row.expected : home + "/" + row.expected;
    EXPECT_EQ(DocumentsFolder({.home = home, .configHome = {}, .dataHome = {}}), expected)
        << (row.file ? row.file : "(none)");
  }
  // Had the $(touch ...) row been run by a shell, this file would now exist.
  EXPECT_FALSE(fs::exists("/tmp/scx-never"));
}

TEST(DocumentsFolder, RussianDesktopFileInTheConfigHome) {
  TempDir t;
  fs::create_directories(t / "cfg");
  fs::copy_file(kData + "user-dirs_russian_desktop.dirs", t / "cfg/user-dirs.dirs");
  // The home "/home/u" need not exist: the path is built from text alone, and the file is read
  // from configHome instead of .config under the home.
  EXPECT_EQ(DocumentsFolder({.home = "/home/u", .configHome = t.Dir() + "cfg", .dataHome = {}}), "/home/u/Документы/");
}

TEST_F(InstalledTree, PrepareCopiesTheSampleOnceAndKeepsTheUsersChanges) {
  const Locations l = Locations::For(Bin(), Env());
  l.Prepare();
  EXPECT_TRUE(fs::is_directory(l.ProfileFolder()));
  EXPECT_TRUE(fs::is_directory(Home() + "Documents/Scriptorix"));
  EXPECT_FALSE(fs::exists(l.ArticlesFolder()));  // made by the first run, as in a portable folder
  EXPECT_EQ(ReadAll(l.SampleFolder() + "text.txt"), "template");
  EXPECT_EQ(ReadAll(l.SampleFolder() + "intro.txt"), "intro");
  // The user's copy is theirs: a later start neither restores nor overwrites it.
  std::ofstream(l.SampleFolder() + "intro.txt", std::ios::binary) << "my own intro";
  fs::remove(l.SampleFolder() + "text.txt");
  // The demo folder is still there, with one file changed and one deleted, so this call would
  // reveal both an overwritten file and a restored one.
  l.Prepare();
  EXPECT_EQ(ReadAll(l.SampleFolder() + "intro.txt"), "my own intro");
  EXPECT_FALSE(fs::exists(l.SampleFolder() + "text.txt"));
  EXPECT_FALSE(fs::exists(l.dataDir + ".demo.partial"));
}

TEST_F(InstalledTree, PrepareFinishesACopyThatWasInterrupted) {
  const Locations l = Locations::For(Bin(), Env());
  // Leaves what a broken-off copy would: a text.txt with the wrong content and no intro.txt.
  // Prepare must not take "half" over into the finished sample, and must clear the partial folder
  // away.
  tmp.Write("home/.local/share/scriptorix/.demo.partial/text.txt", "half");
  l.Prepare();
  EXPECT_EQ(ReadAll(l.SampleFolder() + "text.txt"), "template");
  EXPECT_EQ(ReadAll(l.SampleFolder() + "intro.txt"), "intro");
  EXPECT_FALSE(fs::exists(l.dataDir + ".demo.partial"));
}

TEST_F(InstalledTree, PrepareReportsAFolderItCannotMake) {
  // A plain file named .config makes it impossible to create .config/scriptorix/ below it.
  tmp.Write("home/.config", "a file where the folder should be");
  const Locations l = Locations::For(Bin(), Env());
  EXPECT_THROW(l.Prepare(), AppError);
}

// A command makes only the folders it uses: none of the others, the config folder above all.
TEST_F(InstalledTree, PrepareMakesOnlyTheFoldersAskedFor) {
  const Locations l = Locations::For(Bin(), Env());
  l.Prepare({.config = false, .data = false, .articles = true});
  EXPECT_TRUE(fs::is_directory(Home() + "Documents/Scriptorix"));
  EXPECT_FALSE(fs::exists(l.ProfileFolder()));
  EXPECT_FALSE(fs::exists(l.dataDir));
  // The second call adds the data folder with its sample. The check that dataDir is absent has to
  // come before it, and the config folder must still be missing afterwards.
  l.Prepare({.config = false, .data = true, .articles = false});
  EXPECT_EQ(ReadAll(l.SampleFolder() + "intro.txt"), "intro");
  EXPECT_FALSE(fs::exists(l.ProfileFolder()));
}

TEST(Locations, PortablePrepareWritesNothing) {
  TempDir t;
  Locations::Portable(t.Dir()).Prepare();
  // Called without arguments, Prepare must still leave a portable folder with no entry at all.
  EXPECT_TRUE(fs::is_empty(t.Path()));
}

}  // namespace
