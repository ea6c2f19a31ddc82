// SPDX-License-Identifier: MIT
#pragma once
// The commands of scriptorix-cli. Each takes the arguments after its own name and returns
// the process exit code (kExitDone, or kExitFailed after a message on stderr).

#include <span>
#include <string_view>

#include "cli/CommandLine.h"

struct Command {
  std::string_view name;
  std::string_view synopsis;  // its line in the program's --help, before the summary
  std::string_view summary;
  int (*run)(const Args& args);
};

// Every command, in the order the program's --help lists them (Commands.cpp).
std::span<const Command> Commands();
