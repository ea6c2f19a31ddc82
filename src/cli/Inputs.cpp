#include "cli/Inputs.h"

#include "cli/CommandLine.h"
#include "core/template/TemplateFile.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"

namespace {

bool stdinTaken = false;

// The window refuses a file that is no tag file when it is loaded, so it never works with one.
std::vector<std::string> TagLines(std::string_view bytes, const fs::path& name, TagFileNotes& notes) {
  std::vector<std::string> lines = ParseTagFileBytes(bytes, &notes);
  CheckTagLines(lines, name);
  if (notes.Any()) Warn(notes.Message(name));
  return lines;
}

}  // namespace

std::string ReadInput(const std::string& name) {
  if (name != "-") return ReadFileBytes(name);
  // A second "-" would read nothing and pass for an empty file.
  if (stdinTaken) throw AppError("standard input ('-') can be read only once");
  stdinTaken = true;
  return ReadStandardInput();
}

std::string ReadTemplateInput(const std::string& name) { return TemplateText(ReadInput(name)); }

std::vector<std::string> ReadTagInput(const std::string& name, TagFileNotes& notes) {
  return TagLines(ReadInput(name), name, notes);
}

std::vector<std::string> ReadTagsToRewrite(const fs::path& path) {
  TagFileNotes notes;
  std::vector<std::string> lines = TagLines(ReadFileBytes(path), path, notes);
  CheckRewritable(notes, path);
  return lines;
}
