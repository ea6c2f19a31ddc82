#include "gui/common/Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTranslator>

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

std::optional<QString> QtFileDialogs::Run(bool save, int& lastFilter, int filterIndex) {
  if (filterIndex > 0) lastFilter = filterIndex;
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(Filters());
  dialog.selectNameFilter(Filters().value(lastFilter - 1));
  dialog.setDefaultSuffix(SuffixFor(lastFilter));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(SuffixFor(static_cast<int>(Filters().indexOf(filter)) + 1));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  int chosen = static_cast<int>(Filters().indexOf(dialog.selectedNameFilter()));
  if (chosen >= 0) lastFilter = chosen + 1;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtFileDialogs::Open(int filterIndex) { return Run(false, openFilter_, filterIndex); }
std::optional<QString> QtFileDialogs::Save(int filterIndex) { return Run(true, saveFilter_, filterIndex); }

void QtErrorBox::ShowError(const QString& message) {
  QMessageBox::critical(parent_, QStringLiteral("Ошибка"), message);
}

void QtUrlOpener::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

bool InstallQtTranslation(QTranslator& translator) {
  if (!translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}
