#pragma once
// The platform pieces a test must be able to answer, handed to the window in its constructor.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

class QWidget;

// The shared open and save dialogs. Both offer the filter
// "Текстовые файлы (*.txt)|Файлы с макросами (*.tag)|Все файлы"; a command selects an
// entry (1-based) or passes 0 to keep the entry the last command left.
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
  std::optional<QString> Run(bool save, int filterIndex);
  QWidget* parent_;
  int filterIndex_ = 1;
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
