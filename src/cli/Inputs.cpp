// Reading the files named on the command line.
#include <iostream>

#include "cli/Commands.h"
#include "core/template/RtfReader.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"

namespace {

bool stdinTaken = false;

std::vector<std::string> TagLines(std::string_view bytes, const std::string& name, TagFileNotes& notes) {
  std::vector<std::string> lines = ParseTagFileBytes(bytes, &notes);
  // The window refuses such a file when it is loaded, so it never works with one.
  if (FirstLineNamesNoTag(lines)) throw AppError(std::string(kWrongTagFileMessage) + " " + QuotePath(name));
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

std::string ReadTemplateInput(const std::string& name) {
  std::string bytes = ReadInput(name);
  if (rtf::IsRtf(bytes)) bytes = rtf::RtfToText(bytes);
  return JoinLinesCrLf(SplitLines(bytes));
}

std::vector<std::string> ReadTagInput(const std::string& name, TagFileNotes& notes) {
  return TagLines(ReadInput(name), name, notes);
}

std::vector<std::string> ReadTagsToRewrite(const fs::path& path) {
  TagFileNotes notes;
  std::vector<std::string> lines = TagLines(ReadFileBytes(path), path.string(), notes);
  // What follows the NUL byte is not in the lines: writing them back would drop it for good.
  if (notes.bytesAfterNul > 0)
    throw AppError(notes.Message(path) + " Файл меток не перезаписан, чтобы не потерять эту часть.");
  return lines;
}

void Warn(const std::string& message) { std::cerr << "scriptorix-cli: " << message << "\n"; }
