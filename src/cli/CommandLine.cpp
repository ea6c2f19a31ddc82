// SPDX-License-Identifier: MIT
#include "cli/CommandLine.h"

#include <filesystem>
#include <iostream>

#include "core/macros/MacroSyntax.h"
#include "core/text/Errors.h"

namespace {

// Matches a command's arguments with its option table and writes the help from the same table.
// ReadArguments hands each value to the row's Apply closure, which stores it in a variable of the
// command. An empty string from a closure means accepted, and any other text is the refusal that
// goes to Usage. The closures hold references, so those variables must live as long as the table
// is used.
const Option* Find(const OptionTable& table, const std::string& arg) {
  for (const Option& o : table.options)
    if (o.name == arg) return &o;
  return nullptr;
}

}  // namespace

std::optional<int> ReadArguments(const OptionTable& table, const Args& args) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string refused;
    if (!optionsEnded && (a == "--help" || a == "-h")) {
      std::cout << HelpText(table);
      return kExitDone;
    }
    // Without dashDashEnds a "--" falls through to the test for unknown options and is refused.
    // After the first one, a second "--" is a positional argument.
    if (!optionsEnded && table.dashDashEnds && a == "--") {
      optionsEnded = true;
    } else if (const Option* o = optionsEnded ? nullptr : Find(table, a)) {
      // The next argument is taken as the value whatever it looks like: "--tags --help" gives the
      // value "--help" and prints no help.
      if (o->valueName.empty()) refused = o->apply(std::string());
      else if (i + 1 >= args.size()) refused = std::string(o->missing);
      else refused = o->apply(args[++i]);
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // A lone "-" has size 1, so it passes on as a positional argument, the name for standard
      // input.
      refused = std::string(table.unknown) + " '" + a + "'";
    } else {
      refused = table.positional(a);
    }
    if (!refused.empty()) return Usage(refused);
  }
  return std::nullopt;
}

std::string HelpText(const OptionTable& table) {
  std::string text = table.usage;
  const std::string indent(2 + table.column, ' ');
  for (const Option& o : table.options) {
    std::string name = "  " + std::string(o.name);
    if (!o.valueName.empty()) name += " " + std::string(o.valueName);
    // With column 17 the indent is 19, so "  --tags FILE" (13 characters) is padded to 19. A name
    // of 19 or more still gets one space before its description.
    name.resize(std::max(indent.size(), name.size() + 1), ' ');
    text += name;
    for (char c : o.help) text += c == '\n' ? "\n" + indent : std::string(1, c);
    text += "\n";
  }
  text += table.footer;
  return text;
}

Apply SetTo(bool& flag, bool value) {
  return [&flag, value](const std::string&) {
    flag = value;
    return std::string();
  };
}

Apply SetTo(uint8_t& flag, bool value) {
  return [&flag, value](const std::string&) {
    flag = value ? 1 : 0;
    return std::string();
  };
}

Apply KeepIn(std::optional<std::string>& into) {
  return [&into](const std::string& value) {
    into = value;
    return std::string();
  };
}

Apply AddTo(std::vector<std::string>& list) {
  return [&list](const std::string& value) {
    list.push_back(value);
    return std::string();
  };
}

// A refused value leaves `into` as it was. `refused` is kept as a view, so its text must outlive
// the closure.
Apply KeepNonEmptyIn(std::optional<std::string>& into, std::string_view refused) {
  return [&into, refused](const std::string& value) {
    if (value.empty()) return std::string(refused);
    into = value;
    return std::string();
  };
}

Apply TakeDelimiter(char& into, std::string_view refused) {
  return [&into, refused](const std::string& value) {
    const int index = DelimiterIndexOf(value);
    if (index < 0) return std::string(refused);
    into = kDelimiters[index];
    return std::string();
  };
}

bool encodingAsked = false;
Option DelimiterOption(char& into, DelimiterWords words) {
  return {"--delimiter", "C", words.help, TakeDelimiter(into, words.refused), words.missing};
}

Option EncodingOption(TextEncoding& into, std::string_view what) {
  return {"--encoding", "ENC", what,
          [&into](const std::string& value) {
            if (value == "cp1251") into = TextEncoding::Cp1251;
            else if (value == "utf-8") into = TextEncoding::Utf8;
            else return std::string("--encoding takes cp1251 or utf-8");
            encodingAsked = true;
            return std::string();
          },
          "--encoding takes cp1251 or utf-8"};
}

const Locations& ProgramLocations() {
  // Built by the first call and kept, so the folders are prepared at most once in a run.
  static const Locations locations = [] {
    Locations l = Locations::OfThisProgram();
    try {
      l.Prepare({.config = false, .data = true, .articles = false});
    } catch (const AppError&) {
      // A home that cannot be written: what a command reads there it does not find, and a
      // command given every path of its own works all the same.
    }
    return l;
  }();
  return locations;
}

int Usage(const std::string& message) {
  std::cerr << "scriptorix-cli: " << message << "\nTry 'scriptorix-cli --help'.\n";
  return kExitFailed;
}

void Warn(const std::string& message) { std::cerr << "scriptorix-cli: " << message << "\n"; }
