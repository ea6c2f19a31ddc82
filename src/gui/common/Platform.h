#pragma once
// The platform pieces a test must be able to answer, handed to the window in its constructor.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

class QTranslator;
class QWidget;

// The shared open and save dialogs. Both offer the filter
// "Текстовые файлы (*.txt)|Файлы с макросами (*.tag)|Все файлы"; a command selects an
// entry (1-based) or passes 0 to keep the entry the same dialog was left with.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<QString> Open(int filterIndex) = 0;
  virtual std::optional<QString> Save(int filterIndex) = 0;
};

class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  virtual void ShowError(const QString& message) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void OpenUrl(const QUrl& url) = 0;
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
  std::optional<QString> Open(int filterIndex) override;
  std::optional<QString> Save(int filterIndex) override;

 private:
  std::optional<QString> Run(bool save, int& lastFilter, int filterIndex);
  QWidget* parent_;
  // Each dialog keeps its own entry: a save with the tag filter must not leave the next open
  // showing tag files only.
  int openFilter_ = 1;
  int saveFilter_ = 1;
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
  void OpenUrl(const QUrl& url) override;
};

// Qt's own texts (the editors' context menus, the file dialogs, the question before a file is
// overwritten) in Russian, as the rest of the interface: loads qtbase_ru from Qt's
// translations folder (Debian package qt6-translations-l10n) into `translator` and installs
// it. False when the translation is not there; Qt's texts then stay English.
bool InstallQtTranslation(QTranslator& translator);
