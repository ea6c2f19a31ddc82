// SPDX-License-Identifier: MIT
// scriptorix-cli dict import DAT [--dict FILE] | dict list [--dict FILE]
#include <cstdio>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Thesaurus.h"
#include "core/text/CodePage.h"
#include "core/text/FileIo.h"

// Imports a thesaurus into a dictionary file or lists the entries of one. The first positional
// argument picks the subcommand, and both work on the same path, from --dict or else the program's
// own dictionary. An import loads the dictionary, changes it in memory and saves it as the last
// step before its summary. A listing gathers the whole text first and prints it in one go.
int RunDict(const Args& args) {
  std::vector<std::string> positional;
  std::optional<std::string> dictFile;
  TextEncoding encoding = TextEncoding::Cp1251;
  ThesaurusOptions importOptions;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli dict import DAT [--dict FILE] [--keep-labelled]\n"
          "       scriptorix-cli dict list [--dict FILE]\n"
          "\n"
          "  import   adds the headwords and synonyms of a MyThes thesaurus (.dat; UTF-8, KOI8-R or\n"
          "           CP1251; - reads standard input) to the dictionary, linking each headword to its\n"
          "           synonyms, and saves it. A FILE that is no dictionary is refused, never replaced.\n"
          "  list     prints every entry: id, text, morphology kind and its synonyms joined by '&'\n"
          "           (CR LF)\n",
      .options = {{"--dict", "FILE", "the dictionary file; the program's own base.dic when not given", KeepIn(dictFile),
                   "dict: --dict needs a file"},
                  {"--keep-labelled", "", "import: keep synonyms labelled (прост.), (разг.), (устар.) …",
                   SetTo(importOptions.keepLabelled, true)},
                  EncodingOption(encoding, "what list prints: cp1251 (default) or utf-8")},
      .column = 19,
      .unknown = "dict: unknown option",
      .positional = AddTo(positional)};
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  // ProgramLocations is called just when --dict is absent, so a command given its own file does
  // not prepare the program's data folder.
  const fs::path dictPath = dictFile ? fs::path(*dictFile) : fs::path(ProgramLocations().DictionaryPath());
  if (positional.empty()) return Usage("dict: expected 'import DAT' or 'list'");
  const std::string& sub = positional[0];

  TudDictionary dictionary;
  if (sub == "import") {
    // The count includes the subcommand itself, so 2 means "import" and one thesaurus file.
    if (positional.size() != 2) return Usage("dict import: expected one thesaurus file");
    // What a killed save left beside the dictionary goes before this one saves.
    RemoveLeftoverTemporaryFiles(dictPath.parent_path(), dictPath.filename().string());
    // Loading comes before the import and the save, so that the new words join the entries already
    // there and a refused file is never overwritten.
    dictionary.LoadFromFile(dictPath);
    // If the thesaurus cannot be read, the exception leaves before SaveToFile and the dictionary
    // file keeps its contents.
    const std::string bytes = ReadInput(positional[1]);
    ThesaurusImport r = ImportThesaurus(dictionary, bytes, {}, importOptions);
    dictionary.SaveToFile(dictPath);
    std::cout << "added " << r.added << ", linked " << r.linked << ", skipped " << r.skipped;
    if (r.labelled > 0) std::cout << ", labelled left out " << r.labelled;
    std::cout << "\n";
    return kExitDone;
  }
  if (sub == "list") {
    if (positional.size() != 1) return Usage("dict list: takes no file argument (use --dict)");
    dictionary.LoadFromFile(dictPath);
    std::string out;
    // p is a position in the dictionary; the number printed at the start of the line is the
    // entry's own Id().
    for (int32_t p = 0; p < dictionary.Count(); ++p) {
      const TudWord& w = dictionary.GetWord(p);
      out += std::to_string(w.Id()) + "\t";
      out += w.Text();
      out += "\t" + std::to_string(w.Morphology) + "\t" + dictionary.SynonymsText(w, '&') + "\r\n";
    }
    // base.dic holds Windows-1251; the program prints UTF-8.
    return PrintText(cp1251::ToUtf8(out), encoding) ? kExitDone : kExitFailed;
  }
  return Usage("dict: unknown subcommand '" + sub + "'");
}
