// SPDX-License-Identifier: MIT
// scriptorix-cli spintax import FILE [--tags OUT] [--delimiter C]
// scriptorix-cli spintax export --template FILE --tags FILE [--out FILE]
#include <sys/stat.h>

#include <cstdio>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Inputs.h"
#include "core/spintax/Spintax.h"
#include "core/text/FileIo.h"

namespace {

// Converts spintax text into a template plus tag lines, and a template with its tags back into
// spintax. RunSpintax fills local variables from the options, checks what the chosen subcommand
// needs and passes plain values to Import or Export. Both read their inputs first, convert in
// memory, and only then write files or print. A print that fails becomes kExitFailed through
// Printed, while an error such as a refused --out leaves as an exception for the caller.
int Printed(std::string_view text, TextEncoding encoding) {
  return PrintText(text, encoding) ? kExitDone : kExitFailed;
}

int Import(const std::string& file, const std::optional<std::string>& tagsPath, char delimiter, TextEncoding encoding) {
  const std::string text = ReadTemplateInput(file);
  TagStore store;
  // Starts as the form of a tag file that does not exist yet. ReadTagsToRewrite is handed it too,
  // so an existing file can keep its own encoding; the tag output then follows form, while the
  // printed template follows encoding.
  TextForm form = NewFileForm(encoding);
  // A missing --tags file is no error: the store stays empty and the file is written at the end.
  // Existing tags have to be in the store before ImportSpintax receives it.
  if (tagsPath && fs::exists(*tagsPath)) store.SetLines(ReadTagsToRewrite(*tagsPath, form));
  const SpintaxImport result = ImportSpintax(text, delimiter, store);
  const std::string notes = SpintaxNotesMessage(text, result.notes);
  if (!notes.empty()) Warn(notes);
  if (tagsPath) {
    // Variants files go beside the spintax file, or beside the tag file when it came on stdin.
    const fs::path named = file == "-" ? fs::path(*tagsPath) : fs::path(file);
    // The tag file is written as one list, so the lines of the store go first and the new ones are
    // appended to them.
    std::vector<std::string> lines = store.Lines();
    // For texts/a.txt the folder is "texts" and the stem "a"; for standard input with --tags
    // out/t.txt they are "out" and "t".
    for (std::string& line : SpintaxTagLines(result, named.parent_path(), named.stem().string(), form.encoding))
      lines.push_back(std::move(line));
    // Comes before the template is printed: if saving the tags throws, no template goes out whose
    // macros have no saved tags.
    WriteTagOutput(*tagsPath, lines, form);
  } else if (!result.tags.empty()) {
    Warn("spintax import: " + std::to_string(result.tags.size()) + " tags not saved; --tags FILE saves them");
  }
  return Printed(result.templ, encoding);
}

// The export's own inputs are never written over: --out naming the template, the tag file or
// a variants file (through a link or another name too) would replace what it was made from.
void RefuseOwnInput(const fs::path& out, const std::vector<std::pair<fs::path, const char*>>& inputs) {
  struct stat target {};
  // A target that stat cannot reach, usually because it does not exist yet, cannot be matched with
  // an input, so the export goes on.
  if (::stat(out.c_str(), &target) != 0) return;
  for (const auto& [path, what] : inputs) {
    struct stat in {};
    // stat follows symbolic links, and device and inode number together identify a file, so a.txt,
    // ./a.txt and a hard link to it compare equal where their path strings would differ. An input
    // that stat cannot reach is passed over.
    if (::stat(path.c_str(), &in) == 0 && in.st_dev == target.st_dev && in.st_ino == target.st_ino)
      throw AppError("Экспорт не выполнен: " + QuotePath(out) + " - " + what + " этого экспорта (" + QuotePath(path) +
                     "); укажите в --out другой файл.");
  }
}

int Export(const std::string& templatePath, const std::string& tagsPath, char delimiter, const std::string& programDir,
           const std::optional<std::string>& out, TextEncoding encoding) {
  const std::string templ = ReadTemplateInput(templatePath);
  TagStore tags;
  TagFileNotes notes;
  tags.SetLines(ReadTagInput(tagsPath, notes));
  // Built before the --out check, because only the lists tell which variants files the export
  // reads.
  const VariantLists lists = BuildVariantLists(tags, programDir);
  if (out) {
    std::vector<std::pair<fs::path, const char*>> inputs;
    // "-" is standard input and names no file that --out could replace.
    if (templatePath != "-") inputs.emplace_back(templatePath, "шаблон");
    if (tagsPath != "-") inputs.emplace_back(tagsPath, "файл меток");
    for (const fs::path& file : lists.files) inputs.emplace_back(file, "файл вариантов");
    RefuseOwnInput(*out, inputs);
  }
  const SpintaxExport result = ExportSpintax(templ, delimiter, tags, lists);
  const std::string message = SpintaxExportMessage(result);
  if (!message.empty()) Warn(message);
  if (!out) return Printed(result.text, encoding);
  // Collects the characters the chosen encoding could not hold. They lead to a warning after the
  // file is written, and the exit code is still kExitDone.
  TextLoss loss;
  WriteSpintaxFile(*out, result.text, NewFileForm(encoding), &loss);
  if (loss.count > 0) Warn(WriteLossMessage(loss, *out));
  return kExitDone;
}

}  // namespace

int RunSpintax(const Args& args) {
  std::vector<std::string> positional;
  std::optional<std::string> tagsPath, templatePath, out, programDir;
  char delimiter = '$';
  TextEncoding encoding = TextEncoding::Cp1251;
  const OptionTable table{
      .usage =
          "Usage: scriptorix-cli spintax import FILE [--tags OUT] [--delimiter C]\n"
          "       scriptorix-cli spintax export --template FILE --tags FILE [--out FILE]\n"
          "\n"
          "  import   turns every {a|b} group of FILE into a macro of a random tag (spin1, spin2, ...)\n"
          "           and prints the template; with --tags the new tags are added to OUT, and\n"
          "           variants a tag cannot hold go to files beside FILE. - reads standard input.\n"
          "  export   prints the template with every macro that has a tag written as {v1|v2|...}\n",
      .options = {{"--tags", "FILE", "import: the tag file to add to; export: the tags of the template",
                   KeepNonEmptyIn(tagsPath, "spintax: --tags needs a file"), "spintax: --tags needs a file"},
                  {"--template", "FILE", "export: the template; - reads standard input",
                   KeepNonEmptyIn(templatePath, "spintax: --template needs a file"),
                   "spintax: --template needs a file"},
                  {"--out", "FILE", "export: write the spintax to FILE instead of standard output",
                   KeepNonEmptyIn(out, "spintax: --out needs a file"), "spintax: --out needs a file"},
                  {"--program-dir", "DIR", "export: the folder a variants file name with a leading backslash starts in",
                   KeepNonEmptyIn(programDir, "spintax: --program-dir needs a folder"),
                   "spintax: --program-dir needs a folder"},
                  DelimiterOption(delimiter),
                  EncodingOption(encoding,
                                 "what is written, and the --tags file of an import when it is new:\n"
                                 "cp1251 (default) or utf-8; an existing one keeps its own")},
      .column = 19,
      .unknown = "spintax: unknown option",
      .positional = AddTo(positional)};
  // A value here means the run is already over, and it is the exit code to return.
  if (std::optional<int> end = ReadArguments(table, args)) return *end;
  if (positional.empty()) return Usage("spintax: expected 'import FILE' or 'export'");
  const std::string& sub = positional[0];
  if (sub == "import") {
    // The subcommand itself counts as a positional: "import a.txt" makes two, and a plain "export"
    // makes one.
    if (positional.size() != 2) return Usage("spintax import: expected one spintax file");
    return Import(positional[1], tagsPath, delimiter, encoding);
  }
  if (sub == "export") {
    if (positional.size() != 1) return Usage("spintax export: takes no file argument (use --template)");
    if (!templatePath) return Usage("spintax export: --template is missing");
    if (!tagsPath) return Usage("spintax export: --tags is missing");
    std::string dir = programDir ? *programDir : ProgramLocations().VariantsFolder();
    // The folder is handed on with exactly one separator added when it lacks one: "/opt/app"
    // becomes "/opt/app/", while "/" stays as it is.
    if (dir.back() != '/') dir += '/';
    return Export(*templatePath, *tagsPath, delimiter, dir, out, encoding);
  }
  return Usage("spintax: unknown subcommand '" + sub + "'");
}
