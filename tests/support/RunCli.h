// SPDX-License-Identifier: MIT
#pragma once
// Runs the built scriptorix-cli (its path comes from the build as SCX_CLI) as a user runs it
// and collects what it printed and its exit code. The arguments go to the program as they
// stand, through no shell.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

struct CliResult {
  int exitCode = -1;
  std::string out, err;
  std::string output;  // out, then err
};

// Runs a program (found on PATH) with its arguments. Standard input comes from the file
// `input`, or from /dev/null. A command still running after a minute (one reading a FIFO,
// say) is ended with exit code 124, so a test fails instead of waiting forever.
inline CliResult RunProgram(const std::vector<std::string>& args, const std::string& input = "") {
  TempDir dir;
  const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = {"timeout", "60"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  CliResult r;
  pid_t pid;
  if (posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadAll(outPath);
  r.err = ReadAll(errPath);
  r.output = r.out + r.err;
  return r;
}

// Runs the built scriptorix-cli.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> all = {SCX_CLI};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, input);
}
