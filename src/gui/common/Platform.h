// SPDX-License-Identifier: MIT
#pragma once
// The platform pieces a test must be able to answer, handed to the window in its constructor.

#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QTranslator;
class QWidget;

// The entries of the dialogs' filter, "Текстовые файлы (*.txt)|Файлы с макросами (*.tag)|Все
// файлы", by their 1-based place; AsLeft keeps the entry the same dialog was left with.
// Report is a save dialog of its own, for a run's report: "CSV (*.csv)" first, then all files;
// it leaves the shared entries as they were.
enum class FileKind { AsLeft = 0, Text = 1, Tags = 2, Any = 3, Report = 4 };

// What a file is for, which decides the folder its dialog opens in: the one a file of that use
// was last chosen in. A template's dialog also offers HTML and RTF files.
enum class FileUse { Other = 0, Template, Tags, Variants, Report, Thesaurus };
inline constexpr int kFileUses = 6;

// The shared open and save dialogs. A command selects the entry of the kind of file it asks for.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<QString> Open(FileKind kind, FileUse use = FileUse::Other) = 0;
  virtual std::optional<QString> Save(FileKind kind, FileUse use = FileUse::Other) = 0;
};

// A dialog's answer as the file system takes it: absolute, in the file system's encoding.
// Every command turns a chosen file into a path through this one function.
std::string FsPath(const QString& chosen);

// The question before work that is not saved would be lost.
enum class SaveAnswer { Save, Discard, Cancel };
class Questions {
 public:
  virtual ~Questions() = default;
  // "Сохранить", "Не сохранять", "Отмена" for `what` (UTF-8 text of the question).
  virtual SaveAnswer AskToSave(const QString& what) = 0;
  // A yes-or-no question: true for "Да".
  virtual bool AskToRestore(const QString& what) = 0;
};

class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  virtual void ShowError(const QString& message) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the system found nothing to open it with.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

struct Platform {
  FileDialogs& dialogs;
  ErrorBox& errors;
  UrlOpener& urls;
  uint64_t seed;
  Questions& questions;
};

// The real ones: QFileDialog, QMessageBox, QDesktopServices.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  std::optional<QString> Open(FileKind kind, FileUse use = FileUse::Other) override;
  std::optional<QString> Save(FileKind kind, FileUse use = FileUse::Other) override;
  // Where each use's dialog opens: the folders the profile keeps, which the dialogs update.
  // Without it (or with a folder not yet used) a dialog opens where Qt's own would.
  void SetFolders(std::array<std::string*, kFileUses> folders) { folders_ = folders; }

 private:
  std::optional<QString> Run(bool save, FileKind& lastKind, FileKind kind, FileUse use);
  QWidget* parent_;
  std::array<std::string*, kFileUses> folders_{};
  // Each dialog keeps its own entry: a save with the tag filter must not leave the next open
  // showing tag files only.
  FileKind openKind_ = FileKind::Text;
  FileKind saveKind_ = FileKind::Text;
};

class QtErrorBox : public ErrorBox {
 public:
  explicit QtErrorBox(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void ShowError(const QString& message) override;

 private:
  QWidget* parent_;
};

class QtQuestions : public Questions {
 public:
  explicit QtQuestions(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  SaveAnswer AskToSave(const QString& what) override;
  bool AskToRestore(const QString& what) override;

 private:
  QWidget* parent_;
};

// The folder a use's dialog starts in: the one last used, else the thesaurus's system folder
// where it exists; empty for the dialog's own choice.
QString StartFolder(FileUse use, const std::string* lastUsed);

class QtUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const QUrl& url) override;
};

// Qt's own texts (the editors' context menus, the file dialogs, the question before a file is
// overwritten) in Russian, as the rest of the interface: loads qtbase_ru from Qt's
// translations folder (Debian package qt6-translations-l10n) into `translator` and installs
// it. False when the translation is not there; Qt's texts then stay English.
bool InstallQtTranslation(QTranslator& translator);
