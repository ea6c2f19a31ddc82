// SPDX-License-Identifier: MIT
#pragma once
// Where the program keeps each of its files. Two ways of living on a machine:
//
// - Portable: `demo/` lies beside the executable (the build folder, a copied folder), and
//   everything lives in the executable's folder.
// - Installed: the executable lies in <prefix>/bin and the program's data in
//   <prefix>/share/scriptorix/; the settings go to the XDG config folder, the dictionary, the
//   variants files and a copy of the sample project to the XDG data folder, the generated
//   texts to "Scriptorix/articles" in the user's documents folder.
//
// Every folder is a file-system path ending with '/'. The window and the command line take
// their paths from here and build none of their own.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The parts of the environment the installed mode reads, passed in so tests can set them.
struct UserEnvironment {
  std::string home;        // $HOME, or the password database's home folder
  std::string configHome;  // $XDG_CONFIG_HOME, empty when unset
  std::string dataHome;    // $XDG_DATA_HOME, empty when unset
};

// The process's own: HOME (or the user's home folder from the password database when HOME is
// unset), XDG_CONFIG_HOME and XDG_DATA_HOME.
UserEnvironment ReadUserEnvironment();

// The folder of the running executable, ending with '/'; "./" when the system cannot say.
std::string ExecutableFolder();

// The user's documents folder, ending with '/': XDG_DOCUMENTS_DIR from user-dirs.dirs in the
// config folder when it is set there to "$HOME/..." or an absolute path, else ~/Documents/.
// The file is only read as data: no variable but $HOME is expanded, nothing is run.
std::string DocumentsFolder(const UserEnvironment& env);

// The folders Locations::Prepare makes. The window uses all of them; a command makes only
// those it uses, so one given every path of its own needs no folder in the user's home.
struct PreparedFolders {
  bool config = true;    // the config folder
  bool data = true;      // the data folder, with the sample project copied into it
  bool articles = true;  // the folder the articles folder lies in
};

struct Locations {
  enum class Mode { Portable, Installed };

  Mode mode = Mode::Portable;
  std::string programDir;   // the executable's folder
  std::string configDir;    // profile.txt
  std::string dataDir;      // base.dic, variants files named with a leading backslash, demo/
  std::string articlesDir;  // the generated texts
  std::string shareDir;     // installed: <prefix>/share/scriptorix/, where the sample comes from

  // Everything in one folder.
  static Locations Portable(std::string programDir);
  // Installed when `demo/` is not beside the executable, its folder is named "bin" and
  // <prefix>/share/scriptorix/ is a folder; portable otherwise.
  static Locations For(std::string programDir, const UserEnvironment& env);
  // For the running program.
  static Locations OfThisProgram();

  std::string ProfileFolder() const { return configDir; }
  std::string DictionaryPath() const { return dataDir + "base.dic"; }
  // The folder a variants name with a leading backslash starts in.
  std::string VariantsFolder() const { return dataDir; }
  std::filesystem::path ArticlesFolder() const { return articlesDir; }
  std::string SampleFolder() const { return dataDir + "demo/"; }
  // Where the unsaved template and tags are kept when the system ends the program.
  std::string UnsavedFolder() const { return dataDir + "unsaved/"; }

  // Where the Russian morphology data may lie, first found first: "morphology/" beside the
  // program or in its data folder (a copy the user put there), the installed share folder, and
  // the npm package az's dicts/ in the global node folders (scripts/deps.sh installs it there).
  std::vector<std::string> MorphologyFolders() const;

  // The folders and file names whose saves go through temporary files, which start-up clears
  // of what killed saves left behind.
  std::vector<std::pair<std::string, std::string>> SavedFiles() const;

  // Installed mode: makes the config and data folders and the one the articles folder lies
  // in, and, when the data folder has no demo/ yet, copies the sample project there, so the
  // sample's "\demo\intro.txt" resolves; `folders` says which. The copy is made under a
  // temporary name and renamed into place, so an interrupted one is made again at the next
  // start. Nothing happens in portable mode. Throws AppError.
  void Prepare(PreparedFolders folders = {}) const;
};
