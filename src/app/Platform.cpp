/*
 * Answers the window's requests for file names, error boxes and links with Qt's own dialogs and
 * desktop services. Opening and saving share one routine, which differs only in the accept and
 * file modes. Both also share the remembered filter, so a choice made while saving is what the
 * next open starts from when it passes 0.
 */
#include "app/Platform.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {
const QStringList& Filters() {
  static const QStringList filters = {QStringLiteral("Текстовые файлы (*.txt)"),
                                      QStringLiteral("Файлы с макросами (*.tag)"),
                                      QStringLiteral("Все файлы (*)")};
  return filters;
}

// The extension a name typed without one receives: that of the kind of file chosen, so a
// tag file saved as such is found again under "*.tag"; text otherwise.
QString SuffixFor(int filterIndex) { return filterIndex == 2 ? QStringLiteral("tag") : QStringLiteral("txt"); }
}  // namespace

std::optional<QString> QtFileDialogs::Run(bool save, int filterIndex) {
  // Filter numbers count from 1 while the list counts from 0, hence the - 1 and + 1 below.
  if (filterIndex > 0) filterIndex_ = filterIndex;
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(Filters());
  dialog.selectNameFilter(Filters().value(filterIndex_ - 1));
  dialog.setDefaultSuffix(SuffixFor(filterIndex_));
  // The suffix must follow the filter while the dialog is open: switching from entry 1 to entry 2
  // changes it from "txt" to "tag" before the name is accepted.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(SuffixFor(static_cast<int>(Filters().indexOf(filter)) + 1));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // A cancelled dialog has returned by now, so only an accepted one changes the remembered filter.
  int chosen = static_cast<int>(Filters().indexOf(dialog.selectedNameFilter()));
  if (chosen >= 0) filterIndex_ = chosen + 1;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtFileDialogs::Open(int filterIndex) { return Run(false, filterIndex); }
std::optional<QString> QtFileDialogs::Save(int filterIndex) { return Run(true, filterIndex); }

void QtErrorBox::ShowError(const QString& message) {
  QMessageBox::critical(parent_, QStringLiteral("Ошибка"), message);
}

void QtUrlOpener::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }
