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

inline CliOutcome RunCli(const std::vector<std::string>& args) {
  std::string cmd = ShellQuote(SCX_CLI);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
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
