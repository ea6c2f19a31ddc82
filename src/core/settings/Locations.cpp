// SPDX-License-Identifier: MIT
#include "core/settings/Locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

// Chooses the folders the program reads and writes, and makes those an installed copy needs. For
// starts from the portable layout and returns it unchanged unless each test for an installed one
// passes; then the environment decides the config, data and articles folders. Folder strings get
// their closing '/' here, so file names are appended by plain concatenation. Prepare changes the
// disk; the other functions only look things up.
std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// getenv gives null for an unset variable, which a std::string cannot be built from; unset and
// empty both come out empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The XDG base-directory rule: a relative value is invalid and the default is used instead.
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
  // With home "/home/u", an empty value or "conf" gives "/home/u/.config/" for the fallback
  // ".config/".
  if (!value.empty() && value.front() == '/') return WithSlash(value);
  return WithSlash(home) + fallback;
}

// The user-dirs.dirs value of a line `NAME="..."`, with its backslash escapes undone; empty
// when the line is not one or its value is not quoted.
std::string QuotedValue(std::string_view line, std::string_view name) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return {};
  line.remove_prefix(i);
  if (line.substr(0, name.size()) != name) return {};
  line.remove_prefix(name.size());
  // Asking for =" right after the name also turns away longer names that merely begin with it, and
  // a line with spaces around the '='.
  if (line.substr(0, 2) != "=\"") return {};
  line.remove_prefix(2);
  std::string value;
  for (size_t k = 0; k < line.size(); ++k) {
    if (line[k] == '"') return value;
    // Stepping over the backslash adds the next character unexamined, so an escaped quote does not
    // end the value: a\"b" gives a"b.
    if (line[k] == '\\' && k + 1 < line.size()) ++k;
    value += line[k];
  }
  return {};  // no closing quote
}

}  // namespace

UserEnvironment ReadUserEnvironment() {
  UserEnvironment env{Env("HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_DATA_HOME")};
  if (env.home.empty()) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no size, hence the fixed one.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{}, *found = nullptr;
    // A user without an entry also returns 0, but with found null. pw_dir points into buffer, so
    // it is copied while buffer lives. If the lookup fails, home stays empty and For keeps the
    // portable layout.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
      env.home = found->pw_dir;
  }
  return env;
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("./") : WithSlash(exe.parent_path().string());
}

std::string DocumentsFolder(const UserEnvironment& env) {
  const std::string home = WithSlash(env.home);
  const std::string file = XdgFolder(env.configHome, env.home, ".config/") + "user-dirs.dirs";
  std::string text;
  try {
    if (IsRegularFile(file)) text = ReadFileBytes(file);
  } catch (const AppError&) {
    // An unreadable file is as good as none: the default folder serves.
  }
  std::string found;
  for (const std::string& line : SplitLines(text)) {
    std::string value = QuotedValue(line, "XDG_DOCUMENTS_DIR");
    // Dropping six characters removes "$HOME/"; a bare "$HOME" has five, so min keeps substr in
    // range and the result is home itself. Later matching lines replace earlier ones, and a value
    // of another form changes nothing.
    if (value == "$HOME" || value.starts_with("$HOME/")) found = home + value.substr(std::min<size_t>(value.size(), 6));
    else if (value.starts_with("/")) found = value;
  }
  return found.empty() ? home + "Documents/" : WithSlash(found);
}

Locations Locations::Portable(std::string programDir) {
  Locations l;
  l.programDir = WithSlash(std::move(programDir));
  l.configDir = l.dataDir = l.programDir;
  l.articlesDir = l.programDir + "articles/";
  return l;
}

Locations Locations::For(std::string programDir, const UserEnvironment& env) {
  Locations l = Portable(std::move(programDir));
  std::error_code ec;
  if (fs::is_directory(l.programDir + "demo", ec) || env.home.empty()) return l;
  // parent_path only strips the closing '/': "/usr/bin/" becomes "/usr/bin", whose filename is
  // "bin", and the share folder tested is "/usr/share/scriptorix/".
  const fs::path bin = fs::path(l.programDir).parent_path();
  if (bin.filename() != "bin") return l;
  const std::string share = WithSlash((bin.parent_path() / "share" / "scriptorix").string());
  if (!fs::is_directory(share, ec)) return l;
  l.mode = Mode::Installed;
  l.shareDir = share;
  l.configDir = XdgFolder(env.configHome, env.home, ".config/") + "scriptorix/";
  l.dataDir = XdgFolder(env.dataHome, env.home, ".local/share/") + "scriptorix/";
  l.articlesDir = DocumentsFolder(env) + "Scriptorix/articles/";
  return l;
}

Locations Locations::OfThisProgram() { return For(ExecutableFolder(), ReadUserEnvironment()); }

std::vector<std::pair<std::string, std::string>> Locations::SavedFiles() const {
  return {{configDir, "profile.txt"}, {dataDir, "base.dic"}};
}

void Locations::Prepare(PreparedFolders folders) const {
  if (mode != Mode::Installed) return;
  std::error_code ec;
  // The run makes the articles folder itself but not the folders above it, which a new
  // user's home may lack.
  const std::string articlesParent = fs::path(articlesDir).parent_path().parent_path().string();
  // The first parent_path above strips the '/', the second "articles". The first folder that
  // cannot be made throws, leaving the later ones unmade.
  for (const auto& [dir, wanted] : {std::pair{configDir, folders.config}, std::pair{dataDir, folders.data},
                                    std::pair{articlesParent, folders.articles}}) {
    if (!wanted) continue;
    fs::create_directories(dir, ec);
    if (ec) ThrowWriteFailed(dir, ec.value());
  }
  if (!folders.data) return;
  const fs::path sample = fs::path(SampleFolder()).parent_path();
  const fs::path original = fs::path(shareDir) / "demo";
  // symlink_status does not follow links, so even a dangling link named demo counts as present and
  // is left alone. It needs the path without its closing '/', hence parent_path above.
  if (fs::exists(fs::symlink_status(sample, ec)) || !fs::is_directory(original, ec)) return;
  const fs::path partial = fs::path(dataDir) / ".demo.partial";
  // Remains of an interrupted copy must go first: without an overwrite option, fs::copy fails on
  // files that already exist.
  fs::remove_all(partial, ec);
  fs::copy(original, partial, fs::copy_options::recursive, ec);
  // Both names lie in dataDir, so demo appears only once its copy is complete.
  if (!ec) fs::rename(partial, sample, ec);
  if (ec) {
    // A separate code keeps the clean-up from overwriting ec, which is still to be reported.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    ThrowWriteFailed(sample, ec.value());
  }
}

std::vector<std::string> Locations::MorphologyFolders() const {
  std::vector<std::string> folders = {programDir + "morphology/"};
  // In portable mode both folders are the same and shareDir is empty, so neither adds an entry.
  if (dataDir != programDir) folders.push_back(dataDir + "morphology/");
  if (!shareDir.empty()) folders.push_back(shareDir + "morphology/");
  folders.push_back("/usr/local/lib/node_modules/az/dicts/");
  folders.push_back("/usr/lib/node_modules/az/dicts/");
  return folders;
}
