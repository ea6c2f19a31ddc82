// SPDX-License-Identifier: MIT
#include <algorithm>

#include "core/generator/TaggedMacros.h"
#include "core/spintax/Spintax.h"
#include "core/template/TemplateFile.h"
#include "core/text/Unicode.h"

namespace {

// Writes a template out as spintax and words the report of what that loses. The export copies the
// text between tagged macros and puts each macro's variants in its place, collecting the tags
// whose order or variants spintax cannot carry. The message is built from those two lists alone.
// Spintax files are also read and written here.
void AddOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

std::string NameList(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "«" : ", «") + n + "»";
  return s;
}

}  // namespace

SpintaxExport ExportSpintax(std::string_view templ, char delimiter, const TagStore& tags, const VariantLists& lists) {
  SpintaxExport result;
  size_t pos = 0;
  ForEachTaggedMacro(templ, delimiter, TagLookup(tags), [&](const MacroHit& hit, int tag) {
    const size_t i = static_cast<size_t>(tag);
    const std::vector<std::string>& list = lists.lists[i];
    const std::string_view name = TagStore::NameField(tags.Line(i));
    const bool capitalise = StartsUpper(hit.name);
    result.text.append(templ.substr(pos, hit.pos - pos));
    // Braces need at least two choices: a pair without a bar would read back as plain text.
    if (list.size() > 1) {
      result.text += '{';
      if (lists.orders[i] == 0) AddOnce(result.sequentialTags, name);
    }
    for (size_t v = 0; v < list.size(); ++v) {
      if (v > 0) result.text += '|';
      // Marks where this choice starts, so that capitalising touches it and not the output before
      // it.
      const size_t at = result.text.size();
      result.text += list[v];
      // As the run capitalises: a variant of one character stays as it is.
      if (capitalise) utf8::CapitaliseVariant(result.text, at);
      // A lone variant stands outside braces, so its own braces or bars are not reported.
      if (list.size() > 1 && list[v].find_first_of("{}|") != std::string::npos) AddOnce(result.ambiguousTags, name);
    }
    if (list.size() > 1) result.text += '}';
    // Skips the one-byte delimiter and the name: "$ab" at 4 resumes at 7.
    pos = hit.pos + 1 + hit.name.size();
  });
  result.text.append(templ.substr(pos));
  return result;
}

std::string SpintaxExportMessage(const SpintaxExport& result) {
  std::string m;
  if (!result.sequentialTags.empty())
    m += "Метки " + NameList(result.sequentialTags) +
         " подставляются последовательно; в spintax каждая группа выбирается случайно, и этот порядок потерян.";
  if (!result.ambiguousTags.empty())
    m += (m.empty() ? "" : "\n") + std::string("Варианты меток ") + NameList(result.ambiguousTags) +
         " содержат «{», «}» или «|»: другая программа прочтёт их как разметку групп.";
  return m;
}

DecodedText ReadSpintaxFile(const fs::path& path) {
  DecodedText file = ReadTextFile(path);
  // Only the text is replaced; what else the read returned goes to the caller as it was.
  file.text = TemplateText(file.text);
  return file;
}

void WriteSpintaxFile(const fs::path& path, std::string_view text, TextForm form, TextLoss* loss) {
  WriteTextFile(path, text, form, loss);
}
