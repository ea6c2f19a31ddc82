// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/generator/Generate.h"
#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

class MatchHistogram;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

// The progress page of a generation run (TabSheet2).
class ProgressPage : public QWidget {
  Q_OBJECT
 public:
  ProgressPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);
  ~ProgressPage() override;
  // Progress bar and bOK follow the page's width.
  void FitWidth();

  // Makes the uniqueness check of a run in place of the one its settings make (tests).
  using CheckFactory = std::function<std::unique_ptr<UniquenessCheck>(const GenerateOptions& options)>;
  void SetUniquenessFactory(CheckFactory factory) { checkFactory_ = std::move(factory); }
  // The statistics of the last run, kept until the next one resets them.
  const GenerationStats& Stats() const { return stats_; }
  bool Running() const { return worker_ != nullptr; }
  // What became of each text of the last run, once it has ended.
  const std::vector<TextOutcome>& Outcomes() const { return outcomes_; }

 public slots:
  void bGoClick();
  void bOKClick();
  // Asks the run to end after the text it is working on.
  void bStopClick();
  // Writes the last run's report to a file the user chooses.
  void bSaveReportClick();
  // Shows the folder the run wrote into in the file manager.
  void bOpenFolderClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Relay;
  void ApplyPending();
  void RunEnded(const std::string& error, std::optional<GenerationResult> result);

  AppState& state_;
  Workspace& ws_;
  Platform& platform_;
  CheckFactory checkFactory_;
  GenerationStats stats_;

  QGroupBox* groupBox5_ = nullptr;
  QLabel* sText1_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* sNum_ = nullptr;
  QLabel* label7_ = nullptr;
  QLabel* sUnik_ = nullptr;
  QLabel* sNumTexts_ = nullptr;
  QPlainTextEdit* eSample_ = nullptr;
  QPushButton* bOK_ = nullptr;
  QPushButton* bStop_ = nullptr;
  QWidget* picture_ = nullptr;
  MatchHistogram* histogram_ = nullptr;
  QPushButton* bSaveReport_ = nullptr;
  // The last run: its settings and a few bytes per text.
  GenerateOptions runOptions_;
  std::vector<TextOutcome> outcomes_;
  QPushButton* bOpenFolder_ = nullptr;

  // The run: a thread of its own (off_thread) with its own request, whose generator goes
  // back to the window when the run ends.
  std::unique_ptr<Relay> relay_;
  std::atomic<bool> stop_{false};
  QThread* worker_ = nullptr;
};
