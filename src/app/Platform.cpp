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
}  // namespace

std::optional<QString> QtFileDialogs::Run(bool save, int filterIndex) {
  if (filterIndex > 0) filterIndex_ = filterIndex;
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(Filters());
  dialog.selectNameFilter(Filters().value(filterIndex_ - 1));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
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
