// scriptorix-cli collect TEMPLATE [--tags FILE] [--delimiter C]
//
// Prints the tag file that collecting the template's macros gives. With --tags the tags of
// FILE (when it exists) come first, the new ones are appended and FILE is rewritten.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "core/macros/CollectMacros.h"
#include "core/macros/TagFile.h"
#include "core/macros/TagStore.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

constexpr const char* kCollectHelp =
    "Usage: scriptorix-cli collect TEMPLATE [--tags FILE] [--delimiter C]\n"
    "\n"
    "Turns every macro of TEMPLATE that has no tag yet into a tag whose only variant is\n"
    "the macro's name, and prints the resulting tag file (Windows-1251, CR LF).\n"
    "\n"
    "  --tags FILE      start from the tags in FILE (if it exists) and write the result back\n"
    "  --delimiter C    the macro delimiter: $ (default), *, + or %\n"
    "TEMPLATE may be - for standard input.\n";

}  // namespace

int RunCollect(const Args& args) {
  std::string templatePath, tagsPath;
  bool haveTags = false;
  char delimiter = '$';
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kCollectHelp;
      return 0;
    }
    if (a == "--tags" || a == "--delimiter") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--tags") {
        if (value.empty()) return Usage("--tags needs a file name");
        tagsPath = value;
        haveTags = true;
      } else {
        if (value.size() != 1 || std::string_view("$*+%").find(value[0]) == std::string_view::npos)
          return Usage("--delimiter must be one of $ * + %");
        delimiter = value[0];
      }
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return Usage("unknown option '" + a + "'");
    if (!templatePath.empty()) return Usage("more than one template given");
    templatePath = a;
  }
  if (templatePath.empty()) return Usage("collect needs a template file");

  const std::string text = ReadTemplateInput(templatePath);

  TagStore store;
  if (haveTags && fs::exists(tagsPath)) store.SetLines(ReadTagsToRewrite(tagsPath));

  CollectMacros(text, delimiter, store);

  const std::string bytes = JoinLinesCrLf(store.Lines());
  if (haveTags) WriteTagFile(tagsPath, store.Lines());
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "scriptorix-cli: could not write the output\n";
    return 2;
  }
  return 0;
}
