// SPDX-License-Identifier: MIT
// The editor's spintax commands: "Импорт spintax.." and "Экспорт spintax..".
#include <exception>

#include "core/spintax/Spintax.h"
#include "gui/common/QtText.h"
#include "gui/common/UnsavedWork.h"
#include "gui/editor/TemplateEditor.h"

void TemplateEditor::bSpinImportClick() {
  // The import replaces both the template and the tags.
  if (!MayReplace(state_, platform_, ws_, kBothParts)) return;
  std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Text, FileUse::Template);
  if (!chosen) return;
  const fs::path path = FsPath(*chosen);
  std::string notes;
  DecodedText file;
  try {
    // Nothing changes until the whole file is read: spintax that cannot be taken leaves the
    // editor and the tags as they were.
    file = ReadSpintaxFile(path);
    const std::string& text = file.text;
    // The article is a new template with tags of its own: they replace the table, so the old
    // tags can neither take its macros' names nor decide how many texts it gives.
    const SpintaxImport result = ImportSpintax(text, state_.config.Delimiter, TagStore{});
    std::vector<std::string> lines =
        SpintaxTagLines(result, path.parent_path(), path.stem().string(), file.form.encoding);
    SetText(result.templ);
    state_.project.ReplaceTags(std::move(lines));
    notes = SpintaxNotesMessage(text, result.notes);
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }
  // The template and its tags came from no template or tag file: a save must not be taken for
  // one of them.
  // Both are new and unsaved: a question before they are lost.
  state_.project.MarkTemplateSaved({}, std::nullopt);
  state_.project.SetTemplateModified(true);
  state_.project.MarkTagsSaved({}, std::nullopt);
  state_.project.SetTagsModified();
  if (file.lost > 0) ws_.ShowError(file.LossMessage(path.string()));
  if (!notes.empty()) ws_.ShowError("Импорт spintax из " + QuotePath(path) + ".\n" + notes);
}

void TemplateEditor::bSpinExportClick() {
  std::optional<QString> chosen = platform_.dialogs.Save(FileKind::Text, FileUse::Template);
  if (!chosen) return;
  std::string lost;
  try {
    const SpintaxExport result =
        ExportSpintax(Text(), state_.config.Delimiter, state_.project.Tags(),
                      BuildVariantLists(state_.project.Tags(), state_.locations.VariantsFolder()));
    TextLoss loss;
    WriteSpintaxFile(FsPath(*chosen), result.text, NewFileForm(state_.config.OutputEncoding()), &loss);
    lost = SpintaxExportMessage(result);
    if (loss.count > 0) lost += (lost.empty() ? "" : "\n") + WriteLossMessage(loss, FsPath(*chosen));
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }
  if (!lost.empty()) ws_.ShowError("Экспорт spintax: " + lost);
}
