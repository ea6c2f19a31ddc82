// SPDX-License-Identifier: MIT
#include "gui/common/Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTranslator>

namespace {
const QStringList& Filters() {
  static const QStringList filters = {QStringLiteral("Текстовые файлы (*.txt)"),
                                      QStringLiteral("Файлы с макросами (*.tag)"), QStringLiteral("Все файлы (*)")};
  return filters;
}

// The extension a name typed without one receives: that of the kind of file chosen, so a
// tag file saved as such is found again under "*.tag"; text otherwise.
QString SuffixFor(FileKind kind) { return kind == FileKind::Tags ? QStringLiteral("tag") : QStringLiteral("txt"); }

// The filter entry of a kind, and the kind of an entry (AsLeft for none).
const QString& FilterOf(FileKind kind) { return Filters()[static_cast<int>(kind) - 1]; }
FileKind KindOf(const QString& filter) { return static_cast<FileKind>(Filters().indexOf(filter) + 1); }
}  // namespace

std::string FsPath(const QString& chosen) {
  return QFile::encodeName(QFileInfo(chosen).absoluteFilePath()).toStdString();
}

QString StartFolder(FileUse use, const std::string* lastUsed) {
  if (lastUsed && !lastUsed->empty()) {
    const QString folder = QFile::decodeName(QByteArray::fromStdString(*lastUsed));
    if (QFileInfo(folder).isDir()) return folder;
  }
  if (use == FileUse::Thesaurus && QFileInfo(QStringLiteral("/usr/share/mythes")).isDir())
    return QStringLiteral("/usr/share/mythes");
  return {};
}

namespace {
// Without a folder of its own, a dialog starts at home rather than where Qt's dialog was last.
QString StartOrHome(FileUse use, const std::string* lastUsed) {
  const QString start = StartFolder(use, lastUsed);
  return start.isEmpty() ? QDir::homePath() : start;
}
}  // namespace

std::optional<QString> QtFileDialogs::Run(bool save, FileKind& lastKind, FileKind kind, FileUse use) {
  std::string* lastUsed = folders_[static_cast<size_t>(use)];
  const QString start = StartOrHome(use, lastUsed);
  // The folder of the file chosen is where the next dialog for this use opens.
  auto chosen = [&](QFileDialog& dialog) -> std::optional<QString> {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString file = dialog.selectedFiles().first();
    if (lastUsed) *lastUsed = FsPath(QFileInfo(file).absolutePath());
    return file;
  };
  if (kind == FileKind::Report) {
    // A report is a table: offered as one, and a name typed without an extension gets ".csv".
    QFileDialog dialog(parent_);
    dialog.setDirectory(start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), Filters().last()});
    dialog.selectNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    return chosen(dialog);
  }
  if (kind != FileKind::AsLeft) lastKind = kind;
  QFileDialog dialog(parent_);
  dialog.setDirectory(start);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters = Filters();
  // A template may be a web page or a Rich Text Format file as well; these come after the
  // shared entries, whose places the commands select by number.
  if (use == FileUse::Template) filters << QStringLiteral("HTML (*.html *.htm)") << QStringLiteral("RTF (*.rtf)");
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(FilterOf(lastKind));
  dialog.setDefaultSuffix(SuffixFor(lastKind));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixFor(KindOf(filter))); });
  std::optional<QString> file = chosen(dialog);
  if (!file) return std::nullopt;
  if (const FileKind entry = KindOf(dialog.selectedNameFilter()); entry != FileKind::AsLeft) lastKind = entry;
  return file;
}

std::optional<QString> QtFileDialogs::Open(FileKind kind, FileUse use) { return Run(false, openKind_, kind, use); }
std::optional<QString> QtFileDialogs::Save(FileKind kind, FileUse use) { return Run(true, saveKind_, kind, use); }

bool QtQuestions::AskToRestore(const QString& what) {
  return QMessageBox::question(parent_, QStringLiteral("Scriptorix"), what) == QMessageBox::Yes;
}

SaveAnswer QtQuestions::AskToSave(const QString& what) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Scriptorix"), what, QMessageBox::NoButton, parent_);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveAnswer::Save;
  if (box.clickedButton() == discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

void QtErrorBox::ShowError(const QString& message) {
  QMessageBox::critical(parent_, QStringLiteral("Ошибка"), message);
}

bool QtUrlOpener::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool InstallQtTranslation(QTranslator& translator) {
  if (!translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}
