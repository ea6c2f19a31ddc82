// SPDX-License-Identifier: MIT
// scriptorix-cli collect TEMPLATE [--tags FILE] [--delimiter C]
//
// Prints the tag file that collecting the template's macros gives. With --tags the tags of
// FILE (when it exists) come first, the new ones are appended and FILE is rewritten.
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/macros/CollectMacros.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/Lines.h"

// Turns the macros of a template into tags, prints the resulting tag file and, with --tags, also
// writes it back to FILE. The arguments fill the local variables through the option table. After
// that the template is read, the store is loaded with the tags of FILE if there are any, and
// CollectMacros adds to that same store. The store's lines then go to FILE first and to standard
// output last.
int RunCollect(const Args& args) {
  std::string templatePath;
  std::optional<std::string> tagsPath;
  char delimiter = '$';
  TextEncoding encoding = TextEncoding::Cp1251;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli collect TEMPLATE [--tags FILE] [--delimiter C]\n"
          "\n"
          "Turns every macro of TEMPLATE that has no tag yet into a tag whose only variant is\n"
          "the macro's name, and prints the resulting tag file (CR LF). A run reads a variants\n"
          "name without a leading \\ as a file name first, relative to the folder it runs in:\n"
          "give every new tag its own variants.\n"
          "\n",
      .options = {{"--tags", "FILE", "start from the tags in FILE (if it exists) and write the result back",
                   KeepNonEmptyIn(tagsPath, "--tags needs a file name"), "--tags needs a value"},
                  DelimiterOption(delimiter),
                  EncodingOption(encoding,
                                 "what is printed, and FILE when it is new: cp1251 (default) or utf-8;\n"
                                 "an existing FILE keeps its own")},
      .column = 17,
      .footer = "TEMPLATE may be - for standard input.\n",
      .unknown = "unknown option",
      .positional = [&](const std::string& a) {
        if (!templatePath.empty()) return std::string("more than one template given");
        templatePath = a;
        return std::string();
      }};
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  if (templatePath.empty()) return Usage("collect needs a template file");

  const std::string text = ReadTemplateInput(templatePath);

  TagStore store;
  TextForm form = NewFileForm(encoding);
  // A FILE that does not exist is no error: the store starts empty and form stays the one made
  // from --encoding. An existing FILE replaces form with its own, so it has to be read before the
  // write below.
  if (tagsPath && fs::exists(*tagsPath)) store.SetLines(ReadTagsToRewrite(*tagsPath, form));

  CollectMacros(text, delimiter, store);

  if (tagsPath) WriteTagOutput(*tagsPath, store.Lines(), form);
  // FILE is already rewritten here, so a failed print ends the command with an error but leaves
  // the new tags saved.
  if (!PrintText(JoinLinesCrLf(store.Lines()), encoding)) throw AppError("could not write the output");
  return kExitDone;
}
