// SPDX-License-Identifier: MIT
#pragma once
// The platform pieces a test must be able to answer, handed to the window in its constructor.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

class QTranslator;
class QWidget;

// The entries of the dialogs' filter, "Текстовые файлы (*.txt)|Файлы с макросами (*.tag)|Все
// файлы", by their 1-based place; AsLeft keeps the entry the same dialog was left with.
// Report is a save dialog of its own, for a run's report: "CSV (*.csv)" first, then all files;
// it leaves the shared entries as they were.
enum class FileKind { AsLeft = 0, Text = 1, Tags = 2, Any = 3, Report = 4 };

// The shared open and save dialogs. A command selects the entry of the kind of file it asks for.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<QString> Open(FileKind kind) = 0;
  virtual std::optional<QString> Save(FileKind kind) = 0;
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
};

// The real ones: QFileDialog, QMessageBox, QDesktopServices.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  std::optional<QString> Open(FileKind kind) override;
  std::optional<QString> Save(FileKind kind) override;

 private:
  std::optional<QString> Run(bool save, FileKind& lastKind, FileKind kind);
  QWidget* parent_;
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

class QtUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const QUrl& url) override;
};

// Qt's own texts (the editors' context menus, the file dialogs, the question before a file is
// overwritten) in Russian, as the rest of the interface: loads qtbase_ru from Qt's
// translations folder (Debian package qt6-translations-l10n) into `translator` and installs
// it. False when the translation is not there; Qt's texts then stay English.
bool InstallQtTranslation(QTranslator& translator);
