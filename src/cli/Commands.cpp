#include "cli/Commands.h"

namespace {

constexpr Command kCommands[] = {
    {"compare", "compare A B [--stops] [--no-lemma]", "match percentage of text A against text B", RunCompare},
    {"multiply", "multiply --template FILE --tags FILE [options]", "write the texts of a template", RunMultiply},
    {"collect", "collect TEMPLATE [--tags FILE] [--delimiter C]", "tags for every macro of a template", RunCollect},
    {"dict", "dict import DAT [--dict FILE] | dict list [--dict FILE]", "the synonym dictionary", RunDict},
    {"synonyms", "synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C]", "dictionary words into macros",
     RunSynonyms},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }
