// scriptorix-cli synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C]
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/Commands.h"
#include "core/dictionary/Dictionary.h"
#include "core/dictionary/Synonyms.h"
#include "core/macros/TagFile.h"
#include "core/settings/Config.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

constexpr const char* kSynonymsHelp =
    "Usage: scriptorix-cli synonyms TEMPLATE [--dict FILE] [--tags FILE] [--delimiter C]\n"
    "\n"
    "Turns every free-standing occurrence of a dictionary entry that has synonyms into a\n"
    "macro and prints the marked template (Windows-1251, CR LF).\n"
    "  --dict FILE        the dictionary; base.dic beside the program when not given\n"
    "  --tags FILE        a tag file to which the new tags are added (created when missing)\n"
    "  --delimiter C      the macro delimiter: $ (default), *, + or %\n"
    "TEMPLATE may be - for standard input.\n";

}  // namespace

int RunSynonyms(const Args& args) {
  std::vector<std::string> positional;
  fs::path dictPath = fs::path(ProgramDir()) / "base.dic";
  std::optional<fs::path> tagsPath;
  char delimiter = '$';
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kSynonymsHelp;
      return 0;
    }
    if (a == "--dict" || a == "--tags" || a == "--delimiter") {
      if (i + 1 >= args.size()) return Usage("synonyms: " + a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--dict") {
        dictPath = v;
      } else if (a == "--tags") {
        tagsPath = fs::path(v);
      } else {
        if (v.size() != 1 || std::string_view(kDelimiters, 4).find(v[0]) == std::string_view::npos)
          return Usage("synonyms: the delimiter must be one of $ * + %");
        delimiter = v[0];
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("synonyms: unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) return Usage("synonyms: expected one template file");

  // The text as the editor hands it over: every line followed by CR LF.
  std::string text = ReadTemplateInput(positional[0]);
  TudDictionary dictionary;
  dictionary.LoadFromFile(dictPath);
  TagStore tags;
  if (tagsPath && fs::exists(*tagsPath)) tags.SetLines(ReadTagsToRewrite(*tagsPath));
  FindSynonyms(text, tags, dictionary, delimiter);
  if (tagsPath) WriteTagFile(*tagsPath, tags.Lines());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}
