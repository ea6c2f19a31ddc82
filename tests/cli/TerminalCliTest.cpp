// SPDX-License-Identifier: MIT
// What the command line prints on a terminal: in the locale's encoding unless --encoding says
// otherwise; into a file or a pipe, as it always has.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/text/CodePage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

namespace {

struct TerminalResult {
  int exitCode = -1;
  std::string shown;  // what the terminal got: standard output and standard error together
};

// Runs the command line with a pseudo-terminal as its standard output and error, under the
// locale named by LC_ALL.
TerminalResult RunOnTerminal(const std::vector<std::string>& args, const char* locale) {
  TerminalResult r;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::setenv("LC_ALL", locale, 1);
    std::vector<std::string> all = {SCX_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(SCX_CLI, argv.data());
    ::_exit(127);
  }
  if (pid < 0) return r;
  char buf[4096];
  for (;;) {
    const ssize_t got = ::read(master, buf, sizeof buf);
    if (got > 0) r.shown.append(buf, static_cast<size_t>(got));
    else if (got < 0 && errno == EINTR) continue;
    else break;  // EIO once the child has closed the terminal
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

TEST(TerminalCli, TextGoesToATerminalInTheLocalesEncodingUnlessOneIsAsked) {
  TempDir dir;
  const auto spintax = dir.Write("s.txt", "{Свежий|Тёплый} хлеб → 😀\n");
  const std::string text = "$spin1 хлеб → 😀";
  struct Row {
    const char* what;
    std::vector<std::string> extra;
    const char* locale;
    std::string printed;  // on the terminal, its line breaks as it shows them
    bool toldLoss;
  } rows[] = {
      {"a UTF-8 locale", {}, "C.UTF-8", text, false},
      {"Windows-1251 asked", {"--encoding", "cp1251"}, "C.UTF-8", W(text), true},
      {"UTF-8 asked", {"--encoding", "utf-8"}, "C", text, false},
      {"the C locale names no encoding: as before", {}, "C", W(text), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> args = {"spintax", "import", spintax.string()};
    args.insert(args.end(), r.extra.begin(), r.extra.end());
    TerminalResult t = RunOnTerminal(args, r.locale);
    EXPECT_EQ(t.exitCode, 0) << t.shown;
    EXPECT_NE(t.shown.find(r.printed), std::string::npos) << t.shown;
    EXPECT_EQ(t.shown.find("«стандартный вывод» записан в Windows-1251") != std::string::npos, r.toldLoss) << t.shown;
  }
  // Into a file, as before: Windows-1251 unless asked.
  CliResult file = RunCli({"spintax", "import", spintax.string()});
  EXPECT_EQ(file.out, W(text) + "\r\n");
}
