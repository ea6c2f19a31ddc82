// SPDX-License-Identifier: MIT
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
QString SuffixFor(FileKind kind) { return kind == FileKind::Tags ? QStringLiteral("tag") : QStringLiteral("txt"); }

// The filter entry of a kind, and the kind of an entry (AsLeft for none).
const QString& FilterOf(FileKind kind) { return Filters()[static_cast<int>(kind) - 1]; }
FileKind KindOf(const QString& filter) { return static_cast<FileKind>(Filters().indexOf(filter) + 1); }
}  // namespace

std::optional<QString> QtFileDialogs::Run(bool save, FileKind& lastKind, FileKind kind) {
  if (kind == FileKind::Report) {
    // A report is a table: offered as one, and a name typed without an extension gets ".csv".
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), Filters().last()});
    dialog.selectNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  }
  if (kind != FileKind::AsLeft) lastKind = kind;
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(Filters());
  dialog.selectNameFilter(FilterOf(lastKind));
  dialog.setDefaultSuffix(SuffixFor(lastKind));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixFor(KindOf(filter))); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  if (const FileKind chosen = KindOf(dialog.selectedNameFilter()); chosen != FileKind::AsLeft) lastKind = chosen;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtFileDialogs::Open(FileKind kind) { return Run(false, openKind_, kind); }
std::optional<QString> QtFileDialogs::Save(FileKind kind) { return Run(true, saveKind_, kind); }

void QtErrorBox::ShowError(const QString& message) {
  QMessageBox::critical(parent_, QStringLiteral("Ошибка"), message);
}

bool QtUrlOpener::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool InstallQtTranslation(QTranslator& translator) {
  if (!translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}
