// SPDX-License-Identifier: MIT
// Importing a thesaurus on the dictionary page: the work runs on a worker thread over a copy
// of the dictionary while a progress dialog keeps the window responsive; the copy replaces
// the dictionary only when the import completes.
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <atomic>
#include <utility>

#include "core/dictionary/Thesaurus.h"
#include "core/text/FileIo.h"
#include "gui/common/OffThread.h"
#include "gui/dictionary/DictionaryPage.h"

void DictionaryPage::bImportThesClick() {
  std::optional<QString> chosen = platform_.dialogs.Open(FileKind::Any, FileUse::Thesaurus);
  if (!chosen) return;
  std::string bytes;
  try {
    bytes = ReadFileBytes(FsPath(*chosen));
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
    return;
  }

  TudDictionary work = state_.dictionary;
  const ThesaurusOptions options{.keepLabelled = bImportLabelled_->isChecked()};
  std::atomic<bool> cancel{false};
  ThesaurusImport result;
  std::string error;

  QProgressDialog progress(QStringLiteral("Импорт тезауруса…"), QStringLiteral("Отмена"), 0, 1000, this);
  progress.setObjectName(QStringLiteral("ImportProgress"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel = true; });
  progress.show();
  off_thread::RunAndWait([&] {
    int shown = -1;
    try {
      result = ImportThesaurus(
          work, bytes,
          [&](size_t d, size_t t) {
            // Only a new step of the bar is handed to the window.
            const int permille = static_cast<int>(d * 1000 / (t ? t : 1));
            if (permille != std::exchange(shown, permille))
              off_thread::Post(&progress, [&progress, permille] { progress.setValue(permille); });
            return !cancel.load();
          },
          options);
    } catch (const std::exception& e) {
      error = e.what();
    }
  });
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
