// SPDX-License-Identifier: MIT
#pragma once
// Reading scriptorix-cli's arguments: each command lists its options in one table, from
// which its arguments are read and its --help is written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/Locations.h"
#include "core/text/TextFile.h"

using Args = std::vector<std::string>;

// The process exit codes: done, and a bad argument or a failure (message on stderr).
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 2;

// One option of a command: a row of its table.
struct Option {
  std::string_view name;       // "--tags"
  std::string_view valueName;  // "FILE" for an option that takes the next argument; empty for a switch
  std::string_view help;       // its description in --help; a '\n' goes on under the description
  // Takes the value (empty for a switch); returns the message that refuses it, or "".
  std::function<std::string(const std::string& value)> apply;
  std::string_view missing = {};  // the message when the value is missing after the name
};

// A command's options and the rest of what its --help says.
struct OptionTable {
  std::string usage = {};  // --help above the options
  std::vector<Option> options = {};
  size_t column = 0;              // where the descriptions of the options begin, after "  "
  std::string_view footer = {};   // --help below the options
  std::string_view unknown = {};  // how the message names an unknown option: "compare: unknown option"
  bool dashDashEnds = false;      // "--" ends the options, so that a file name may begin with "-"
  // Takes an argument that is no option; returns the message that refuses it, or "".
  std::function<std::string(const std::string& arg)> positional = {};
};

// Reads the arguments, first to last, by the table: "--help" or "-h" prints the help and
// ends the reading; an option takes its value from the next argument. Returns nullopt when
// the command is to go on, or the exit code it ends with (kExitDone after the help,
// kExitFailed after a message).
std::optional<int> ReadArguments(const OptionTable& table, const Args& args);

// The command's --help.
std::string HelpText(const OptionTable& table);

// The `apply` of the usual rows.
using Apply = std::function<std::string(const std::string&)>;
// A switch: sets the flag to `value`.
Apply SetTo(bool& flag, bool value);
// The same for a flag of the settings record.
Apply SetTo(uint8_t& flag, bool value);
// Keeps the value, whatever it is; a positional argument the same way, into a list.
Apply KeepIn(std::optional<std::string>& into);
Apply AddTo(std::vector<std::string>& list);
// Keeps a value that is not empty; `refused` is the message for an empty one.
Apply KeepNonEmptyIn(std::optional<std::string>& into, std::string_view refused);
// Takes a delimiter, one of the four a macro may begin with; `refused` is the message for any
// other value.
Apply TakeDelimiter(char& into, std::string_view refused);
// The row of --delimiter, one of the four a macro may begin with, into `into`; a command may
// word its help and its messages its own way.
struct DelimiterWords {
  std::string_view help = "the macro delimiter: $ (default), *, + or %";
  std::string_view refused = "--delimiter must be one of $ * + %";
  std::string_view missing = "--delimiter needs a value";
};
Option DelimiterOption(char& into, DelimiterWords words = {});
// The row of --encoding, the same on every command that writes a text file: "cp1251" or
// "utf-8" into `into`. `what` says what the encoding applies to, for --help.
Option EncodingOption(TextEncoding& into, std::string_view what);
// Whether an --encoding was given: text printed to standard output is then in it, whatever
// standard output is.
extern bool encodingAsked;

// Where the files the program finds by itself lie, as for the window: beside this program
// when it runs as a portable folder, in the user's folders when it is installed. No command
// reads or writes profile.txt, so the config folder is never made; the data folder and the
// sample project in it are made on first use when they can be, and a command that needs no
// file of them goes on without them. A command that writes into the articles folder makes
// the folder above it (Locations::Prepare).
const Locations& ProgramLocations();
// Prints "scriptorix-cli: message" and the hint to --help; returns kExitFailed.
int Usage(const std::string& message);
// Prints "scriptorix-cli: message"; the command goes on.
void Warn(const std::string& message);
