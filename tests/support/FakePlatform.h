// SPDX-License-Identifier: MIT
#pragma once
// Platform pieces that tests answer: queued dialog answers, recorded errors and addresses.

#include <deque>
#include <optional>
#include <vector>

#include "gui/common/Platform.h"

class FakeDialogs : public FileDialogs {
 public:
  // Next answers, in order; std::nullopt stands for Cancel. With none queued, Cancel.
  std::deque<std::optional<QString>> answers;
  std::vector<int> openFilters, saveFilters;  // the filter index each call asked for
  std::vector<FileUse> openUses, saveUses;    // what each call's file was for

  std::optional<QString> Open(FileKind kind, FileUse use) override {
    openUses.push_back(use);
    return Next(openFilters, static_cast<int>(kind));
  }
  std::optional<QString> Save(FileKind kind, FileUse use) override {
    saveUses.push_back(use);
    return Next(saveFilters, static_cast<int>(kind));
  }

 private:
  std::optional<QString> Next(std::vector<int>& log, int filterIndex) {
    log.push_back(filterIndex);
    if (answers.empty()) return std::nullopt;
    const bool cancel = !answers.front();
    // A plain QString, not an optional copy: GCC 12 takes the latter for uninitialised.
    const QString a = cancel ? QString() : *answers.front();
    answers.pop_front();
    if (cancel) return std::nullopt;
    return a;
  }
};

class FakeErrors : public ErrorBox {
 public:
  std::vector<QString> shown;
  void ShowError(const QString& message) override { shown.push_back(message); }
};

class FakeUrls : public UrlOpener {
 public:
  std::vector<QUrl> opened;
  bool opens = true;  // false: the system has nothing to open an address with
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return opens;
  }
};

// The question before unsaved work is lost: queued answers, with none queued "Не сохранять"
// (so tests that do not care about it run on), and the questions asked.
class FakeQuestions : public Questions {
 public:
  std::deque<SaveAnswer> answers;
  std::vector<QString> asked;
  SaveAnswer AskToSave(const QString& what) override {
    asked.push_back(what);
    if (answers.empty()) return SaveAnswer::Discard;
    SaveAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // Whether kept work is taken back at start; not unless a test says so.
  bool restores = false;
  bool AskToRestore(const QString& what) override {
    asked.push_back(what);
    return restores;
  }
};

// Everything a window under test needs, with a fixed seed.
struct FakePlatform {
  FakeDialogs dialogs;
  FakeErrors errors;
  FakeUrls urls;
  FakeQuestions questions;
  Platform Get(uint64_t seed = 12345) { return Platform{dialogs, errors, urls, seed, questions}; }
};
