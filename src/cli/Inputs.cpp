// SPDX-License-Identifier: MIT
#include "cli/Inputs.h"

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/Terminal.h"
#include "core/template/RtfReader.h"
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

namespace {

std::string Decoded(std::string_view bytes, const std::string& name) {
  DecodedText text = DecodeText(bytes);
  if (text.lost > 0) Warn(text.LossMessage(name));
  return std::move(text.text);
}

}  // namespace

std::string ReadTextInput(const std::string& name) { return Decoded(ReadInput(name), name); }

std::string ReadTemplateInput(const std::string& name) {
  const std::string bytes = ReadInput(name);
  // Rich Text Format is 7-bit and names its own code pages.
  return TemplateText(rtf::IsRtf(bytes) ? bytes : Decoded(bytes, name));
}

std::vector<std::string> ReadTagInput(const std::string& name, TagFileNotes& notes) {
  return TagLines(ReadInput(name), name, notes);
}

std::vector<std::string> ReadTagsToRewrite(const fs::path& path, TextForm& form) {
  TagFileNotes notes;
  std::vector<std::string> lines = ParseTagFileToRewrite(ReadFileBytes(path), &notes);
  CheckTagLines(lines, path);
  // Refused before any warning: what it would warn of is in the refusal.
  CheckRewritable(notes, path);
  if (notes.Any()) Warn(notes.Message(path));
  form = notes.form;
  return lines;
}

void WriteTagOutput(const fs::path& path, const std::vector<std::string>& lines, TextForm form) {
  TextLoss loss;
  WriteTagFile(path, lines, form, &loss);
  if (loss.count > 0) Warn(WriteLossMessage(loss, path.string()));
}

bool PrintText(std::string_view text, TextEncoding encoding) {
  TextLoss loss;
  const std::string bytes = ForStandardOutput(text, encoding, loss);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (loss.count > 0) {
    // Said once, after the text, as for a file written in Windows-1251.
    std::string m = WriteLossMessage(loss, "стандартный вывод");
    if (!loss.first.empty() && loss.firstLine == 0) m = m.substr(0, m.rfind(" в строке")) + ".";
    Warn(m);
  }
  return written;
}
