// SPDX-License-Identifier: MIT
// scriptorix-cli synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C] [--morphology]
#include <cstdio>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/TagFile.h"
#include "core/morphology/Morphology.h"
#include "core/text/Errors.h"

// Marks dictionary words in a template as macros and collects their synonyms as tags. The options
// decide which dictionary is loaded, whether existing tags are read first, and whether the
// matching goes through the morphology data. FindSynonyms then changes the text and the tag store
// in place, so both must be filled before the call and are written out only after it. The tag file
// is saved before the template is printed.
int RunSynonyms(const Args& args) {
  std::vector<std::string> positional;
  std::optional<std::string> dictFile, tagsPath;
  char delimiter = '$';
  TextEncoding encoding = TextEncoding::Cp1251;
  bool morphology = false;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C] [--morphology]\n"
          "\n"
          "Turns every free-standing occurrence of a dictionary entry that has synonyms into a\n"
          "macro and prints the marked template (CR LF).\n",
      .options = {{"--dict", "FILE", "the dictionary; the program's own base.dic when not given", KeepIn(dictFile),
                   "synonyms: --dict needs a value"},
                  {"--tags", "FILE", "a tag file to which the new tags are added (created when missing)",
                   KeepIn(tagsPath), "synonyms: --tags needs a value"},
                  DelimiterOption(delimiter, {.refused = "synonyms: the delimiter must be one of $ * + %",
                                              .missing = "synonyms: --delimiter needs a value"}),
                  {"--morphology", "",
                   "find every form of an entry and put its synonyms into that form\n"
                   "(needs the Russian morphology data: scripts/deps.sh)",
                   SetTo(morphology, true)},
                  EncodingOption(encoding,
                                 "what is printed, and FILE when it is new: cp1251 (default) or utf-8;\n"
                                 "an existing FILE keeps its own")},
      .column = 19,
      .footer = "TEMPLATE may be - for standard input.\n",
      .unknown = "synonyms: unknown option",
      .positional = AddTo(positional)};
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  // Exactly one template is taken; none or several end in the usage message before any file is
  // read.
  if (positional.size() != 1) return Usage("synonyms: expected one template file");
  const fs::path dictPath = dictFile ? fs::path(*dictFile) : fs::path(ProgramLocations().DictionaryPath());

  // The text as the editor hands it over: every line followed by CR LF.
  std::string text = ReadTemplateInput(positional[0]);
  // A dictionary path that does not exist loads nothing, so the run goes on with no entries to
  // mark. A damaged file throws AppError here, before any output is written.
  TudDictionary dictionary;
  dictionary.LoadFromFile(dictPath);
  TagStore tags;
  // Describes a new tag file; when one exists, ReadTagsToRewrite gets the form as well, so that
  // the file can keep its own encoding.
  TextForm form = NewFileForm(encoding);
  if (tagsPath && fs::exists(*tagsPath)) tags.SetLines(ReadTagsToRewrite(*tagsPath, form));
  if (morphology) {
    // The data is looked for only when --morphology was given, so a plain run works without it
    // installed. An empty path means that none of the folders had it.
    const fs::path data = Morphology::FindData(ProgramLocations().MorphologyFolders());
    if (data.empty())
      throw AppError(
          "Морфологический словарь не найден (нужны файлы words.dawg и другие из пакета npm az; "
          "их ставит scripts/deps.sh)");
    FindSynonyms(text, tags, dictionary, delimiter, *Morphology::Load(data));
  } else {
    FindSynonyms(text, tags, dictionary, delimiter);
  }
  // If this throws, the marked template is not printed, so its macros never appear without the
  // tags they refer to.
  if (tagsPath) WriteTagOutput(*tagsPath, tags.Lines(), form);
  return PrintText(text, encoding) ? kExitDone : kExitFailed;
}
