#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "cli/Commands.h"

namespace {

constexpr const char* kHelp =
    "Usage: scriptorix-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  compare A B [--stops] [--no-lemma]   match percentage of text A against text B\n"
    "  multiply --template FILE --tags FILE [options]   write the texts of a template\n"
    "  collect TEMPLATE [--tags FILE] [--delimiter C]   tags for every macro of a template\n"
    "  dict import DAT [--dict FILE] | dict list [--dict FILE]   the synonym dictionary\n"
    "  synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C]   dictionary words into macros\n"
    "\n"
    "  --help       this text (also after a command: scriptorix-cli multiply --help)\n"
    "  --version    the program's version\n"
    "\n"
    "Files are read and written in Windows-1251. Exit code 0 on success, 2 on an error.\n";

}  // namespace

std::string ProgramDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("./") : exe.parent_path().string() + "/";
}

int Usage(const std::string& message) {
  std::cerr << "scriptorix-cli: " << message << "\nTry 'scriptorix-cli --help'.\n";
  return 2;
}

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  const std::string command = args.front();
  Args rest(args.begin() + 1, args.end());
  try {
    if (command == "--help" || command == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (command == "--version") {
      std::cout << "scriptorix-cli 1.09\n";
      return 0;
    }
    if (command == "compare") return RunCompare(rest);
    if (command == "multiply") return RunMultiply(rest);
    if (command == "collect") return RunCollect(rest);
    if (command == "dict") return RunDict(rest);
    if (command == "synonyms") return RunSynonyms(rest);
    return Usage("unknown command '" + command + "'");
  } catch (const std::exception& e) {
    std::cerr << "scriptorix-cli: " << e.what() << "\n";
    return 2;
  }
}
