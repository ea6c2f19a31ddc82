// SPDX-License-Identifier: MIT
#include "gui/common/UnsavedWork.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <optional>
#include <string>

namespace {
// Writes the template or the tags to disk and asks about unsaved changes before an action replaces
// them. MayReplace tests the requested parts and, when the user wants to save, calls the matching
// save function. Both save functions go through SaveInto, which settles the path, runs the
// ProjectModel save it was given and turns an exception into a shown message and false. That false
// travels back up and stops the replacement.
QString FileName(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// `save` must throw to signal failure, as its result reports only text lost in encoding. An empty
// `own` brings up the dialog even when `ask` is false.
template <class Save>
bool SaveInto(const std::string& own, bool ask, Platform& platform, Workspace& ws, FileKind kind, FileUse use,
              Save save) {
  std::string path = own;
  if (ask || path.empty()) {
    const std::optional<QString> chosen = platform.dialogs.Save(kind, use);
    if (!chosen) return false;
    path = FsPath(*chosen);
  }
  TextLoss loss;
  try {
    loss = save(path);
  } catch (const std::exception& e) {
    ws.ShowError(e.what());
    return false;
  }
  // Saved all the same: the notice says what Windows-1251 could not hold.
  if (loss.count > 0) ws.ShowError(WriteLossMessage(loss, path));
  return true;
}
}  // namespace

bool SaveTemplateFile(AppState& state, Platform& platform, Workspace& ws, bool ask) {
  ProjectModel& p = state.project;
  // A Rich Text Format file is read as plain text: saving it back would lose its formatting,
  // so it is saved as a new file.
  const std::string own = p.TemplateForm() ? p.TemplateFile() : std::string();
  return SaveInto(own, ask, platform, ws, FileKind::Text, FileUse::Template, [&](const std::string& path) {
    // The configured encoding counts only for a template without a form; SaveTemplate otherwise
    // keeps the form it holds, also under a new path.
    return p.SaveTemplate(path, NewFileForm(state.config.OutputEncoding()));
  });
}

bool SaveTagFile(AppState& state, Platform& platform, Workspace& ws, bool ask) {
  ProjectModel& p = state.project;
  return SaveInto(p.TagFile(), ask, platform, ws, FileKind::Tags, FileUse::Tags, [&](const std::string& path) {
    return p.SaveTags(path, NewFileForm(state.config.OutputEncoding()));
  });
}

bool MayReplace(AppState& state, Platform& platform, Workspace& ws, int parts) {
  ProjectModel& p = state.project;
  // Asked first; false when the user cancels or the save does not happen.
  auto keep = [&](const QString& what, bool (*save)(AppState&, Platform&, Workspace&, bool)) {
    switch (platform.questions.AskToSave(what)) {
      case SaveAnswer::Cancel: return false;
      // With `ask` false, a dialog appears only when the part has no file to go back into.
      case SaveAnswer::Save: return save(state, platform, ws, false);
      case SaveAnswer::Discard: return true;
    }
    return false;
  };
  if ((parts & kTemplatePart) && p.TemplateModified()) {
    const QString what =
        p.TemplateFile().empty()
            ? QStringLiteral("Текст шаблона не сохранён. Сохранить его?")
            : QStringLiteral("Текст шаблона «%1» изменён. Сохранить изменения?").arg(FileName(p.TemplateFile()));
    if (!keep(what, &SaveTemplateFile)) return false;
  }
  // Cancelling here does not undo a template save made just above.
  if ((parts & kTagsPart) && p.TagsModified()) {
    const QString what = p.TagFile().empty()
                             ? QStringLiteral("Метки не сохранены в файл. Сохранить их?")
                             : QStringLiteral("Метки «%1» изменены. Сохранить изменения?").arg(FileName(p.TagFile()));
    if (!keep(what, &SaveTagFile)) return false;
  }
  return true;
}
