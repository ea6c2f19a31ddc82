// SPDX-License-Identifier: MIT
// Importing a thesaurus on the dictionary page: the work runs on a worker thread over a copy
// of the dictionary while a progress dialog keeps the window responsive; the copy replaces
// the dictionary only when the import completes.
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "core/dictionary/Thesaurus.h"
#include "core/text/FileIo.h"
#include "gui/dictionary/DictionaryPage.h"

void DictionaryPage::bImportThesClick() {
  std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Any);
  if (!chosen) return;
  std::string bytes;
  try {
    bytes = ReadFileBytes(fs::path(chosen->toStdString()));
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }

  TudDictionary work = state_.dictionary;
  const ThesaurusOptions options{.keepLabelled = bImportLabelled_->isChecked()};
  std::atomic<size_t> done{0}, total{1};
  std::atomic<bool> cancel{false};
  ThesaurusImport result;
  std::string error;
  QThread* worker = QThread::create([&] {
    try {
      result = ImportThesaurus(work, bytes, [&](size_t d, size_t t) {
        done = d;
        total = t ? t : 1;
        return !cancel.load();
      }, options);
    } catch (const std::exception& e) {
      error = e.what();
    }
  });

  QProgressDialog progress(QStringLiteral("Импорт тезауруса…"), QStringLiteral("Отмена"), 0, 1000, this);
  progress.setObjectName(QStringLiteral("ImportProgress"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  QTimer tick;
  tick.setInterval(50);
  connect(&tick, &QTimer::timeout, &progress,
          [&] { progress.setValue(static_cast<int>(done.load() * 1000 / total.load())); });
  connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel = true; });
  QEventLoop loop;
  connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  tick.start();
  progress.show();
  // A worker that is done already has posted its quit; one that finishes later posts it then.
  if (!worker->isFinished()) loop.exec();
  worker->wait();
  delete worker;
  tick.stop();
  progress.close();

  if (!error.empty()) {
    ws_.ShowError(error);
    return;
  }
  if (result.cancelled) return;
  state_.dictionary = std::move(work);
  QString summary = QStringLiteral("Добавлено слов: %1, связей: %2, пропущено: %3")
                        .arg(result.added)
                        .arg(result.linked)
                        .arg(result.skipped);
  if (result.labelled > 0) summary += QStringLiteral(", с пометами не взято: %1").arg(result.labelled);
  sImport_->setText(summary);
  if (!Save()) return;
  RefreshWordList();
}
