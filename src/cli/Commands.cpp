// SPDX-License-Identifier: MIT
#include "cli/Commands.h"

// Each defined in a file of its own, <Name>Command.cpp.
int RunCompare(const Args& args);
int RunMultiply(const Args& args);
int RunCollect(const Args& args);
int RunDict(const Args& args);
int RunSynonyms(const Args& args);
int RunSpintax(const Args& args);

namespace {

// A new command is one row here and one file with its Run function.
constexpr Command kCommands[] = {
    {"compare", "compare A B [--stops] [--no-lemma]", "match percentage of text A against text B", RunCompare},
    {"multiply", "multiply --template FILE --tags FILE [options]", "write the texts of a template", RunMultiply},
    {"collect", "collect TEMPLATE [--tags FILE] [--delimiter C]", "tags for every macro of a template", RunCollect},
    {"dict", "dict import DAT [--dict FILE] | dict list [--dict FILE]", "the synonym dictionary", RunDict},
    {"synonyms", "synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C]", "dictionary words into macros",
     RunSynonyms},
    {"spintax", "spintax import FILE [--tags OUT] | spintax export --template F --tags F", "spintax in and out",
     RunSpintax},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }
