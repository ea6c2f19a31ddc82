#pragma once
// Runs scriptorix-cli (its path comes from the build) and captures what it prints.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

struct CliOutcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A command that hangs (on a FIFO, say) is ended after a minute with exit code 124, so a
// test fails instead of waiting forever. `input` is fed to standard input when given.
inline CliOutcome RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  std::string cmd = "timeout 60 " + ShellQuote(SCX_CLI);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += input.empty() ? " </dev/null" : " <" + ShellQuote(input);
  cmd += " 2>&1";
  CliOutcome out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.output.append(buf, got);
  int status = ::pclose(p);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}
