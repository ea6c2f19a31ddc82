// The editor's spintax commands: "Импорт spintax.." and "Экспорт spintax..".
#include <exception>

#include "core/spintax/Spintax.h"
#include "gui/common/QtText.h"
#include "gui/editor/TemplateEditor.h"

void TemplateEditor::bSpinImportClick() {
  std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Text);
  if (!chosen) return;
  const fs::path path = FsPath(*chosen);
  std::string notes;
  DecodedText file;
  try {
    // Nothing changes until the whole file is read: spintax that cannot be taken leaves the
    // editor and the tags as they were.
    file = ReadSpintaxFile(path);
    const std::string& text = file.text;
    const SpintaxImport result = ImportSpintax(text, state_.config.Delimiter, state_.tags);
    std::vector<std::string> lines = state_.tags.Lines();
    for (std::string& line : SpintaxTagLines(result, path.parent_path(), path.stem().string()))
      lines.push_back(std::move(line));
    state_.tags.SetLines(std::move(lines));
    SetText(result.templ);
    notes = SpintaxNotesMessage(text, result.notes);
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }
  // The template came from no template file: a save must not be taken for one of it.
  state_.config.TextFileName.clear();
  try {
    ws_.RefreshTagGrid();
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
  }
  HighlightMacros();
  if (file.lost > 0) ws_.ShowError(file.LossMessage(path.string()));
  if (!notes.empty()) ws_.ShowError("Импорт spintax из " + QuotePath(path) + ".\n" + notes);
}

void TemplateEditor::bSpinExportClick() {
  std::optional<QString> chosen = platform_.dialogs.Save(FileKind::Text);
  if (!chosen) return;
  std::string lost;
  try {
    const SpintaxExport result =
        ExportSpintax(Text(), state_.config.Delimiter, state_.tags, BuildVariantLists(state_.tags, state_.locations.VariantsFolder()));
    WriteSpintaxFile(FsPath(*chosen), result.text, NewFileForm(state_.config.OutputEncoding()));
    lost = SpintaxExportMessage(result);
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }
  if (!lost.empty()) ws_.ShowError("Экспорт spintax: " + lost);
}
