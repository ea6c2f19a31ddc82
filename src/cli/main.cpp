// SPDX-License-Identifier: MIT
#include <exception>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "core/Version.h"

namespace {

// The program's own --help: its commands from their table, and its two options.
std::string ProgramHelp() {
  OptionTable table{.usage = "Usage: scriptorix-cli COMMAND [ARGS]\n\nCommands:\n", .column = 13};
  for (const Command& c : Commands())
    table.usage += "  " + std::string(c.synopsis) + "   " + std::string(c.summary) + "\n";
  table.usage += "\n";
  // The handlers are null because this table is only turned into text by HelpText; main compares
  // the two options itself and never passes the table to ReadArguments.
  table.options = {{"--help", "", "this text (also after a command: scriptorix-cli multiply --help)", nullptr},
                   {"--version", "", "the program's version", nullptr}};
  table.footer =
      "\nText files are read as UTF-8 when they start with the byte-order mark or are valid UTF-8\n"
      "holding a multi-byte character, otherwise as Windows-1251.\n"
      "What a command writes is Windows-1251 unless --encoding utf-8 is given, and what it\n"
      "prints to a terminal without --encoding is in the locale's encoding, as are its\n"
      "messages. Exit code 0 on success, 2 on an error.\n";
  return HelpText(table);
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first, so that whatever is written to std::cerr later, the message of a caught exception
  // included, is already converted to the locale's set.
  FollowLocaleOnStandardError();
  Args args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  const std::string command = args.front();
  // A command sees only what follows its name: "spintax import a.txt" hands over "import" and
  // "a.txt".
  Args rest(args.begin() + 1, args.end());
  try {
    if (command == "--help" || command == "-h") {
      std::cout << ProgramHelp();
      return kExitDone;
    }
    if (command == "--version") {
      std::cout << "scriptorix-cli " SCRIPTORIX_VERSION "\n";
      return kExitDone;
    }
    // Names must match exactly, and the first match in the table runs. Its result is the program's
    // exit code, and an exception from it ends in the handler below.
    for (const Command& c : Commands())
      if (c.name == command) return c.run(rest);
    return Usage("unknown command '" + command + "'");
  } catch (const std::exception& e) {
    // The one place a failure of any command is told: "scriptorix-cli: message", exit code 2.
    std::cerr << "scriptorix-cli: " << e.what() << "\n";
    return kExitFailed;
  }
}
