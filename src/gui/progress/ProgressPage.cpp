// SPDX-License-Identifier: MIT
#include "gui/progress/ProgressPage.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "core/generator/RunReport.h"
#include "core/generator/RunRequest.h"
#include "gui/common/OffThread.h"
#include "gui/common/QtText.h"
#include "gui/progress/MatchHistogram.h"
#include "gui/progress/RunCaptions.h"

// Carries the run's events from the worker to the page, worded. The worker records the latest
// value of every control and posts an update at most every kInterval; the update takes
// whatever is pending at the time it runs, so nothing is lost between posts and the final
// state always arrives with the end of the run.
class ProgressPage::Relay : public RunObserver {
 public:
  struct Pending {
    std::optional<int> maximum, position;
    std::optional<QString> sNum, sUnik, sNumTexts, sText1, sample;
    bool noteCleared = false;
  };

  Relay(ProgressPage* page, const GenerateOptions& options) : page_(page), options_(options) {}

  // Clears posted_ and empties pending_ under one lock. A report made before this is in the
  // returned value; one made after it finds posted_ false and posts an update of its own.
  Pending Take() {
    std::lock_guard lock(mutex_);
    posted_ = false;
    return std::exchange(pending_, Pending{});
  }

  // The page's words for each event; the outcomes are kept by the worker alone, and the page
  // takes them once it has joined it.
  void RunStarted(int textCount) override {
    Update([&](Pending& p) {
      p.sNum = QString::number(textCount);
      p.maximum = textCount;
    });
  }
  void TextStarted(int n, int textCount) override {
    Update([&](Pending& p) {
      p.sNum = captions::Count(n + 1, textCount);
      p.position = n + 1;
    });
  }
  void TextDone(const TextOutcome& outcome, const GenerationStats& stats, std::string_view text) override {
    outcomes.push_back(outcome);
    const QString unik = captions::AfterText(options_, outcome, stats);
    const bool sample = outcome.number == 0 && outcome.written;
    if (unik.isNull() && !sample) return;
    Update([&](Pending& p) {
      if (!options_.uniqueCheck) p.noteCleared = true;
      if (!unik.isNull()) p.sUnik = unik;
      if (sample) p.sample = QFromText(text);
    });
  }
  void RunFinished(const GenerationResult& result) override {
    Update([&](Pending& p) {
      p.sText1 = captions::State(result);
      const QString summary = captions::SummaryOf(options_, result);
      if (!summary.isNull()) p.sNumTexts = summary;
    });
  }
  std::vector<TextOutcome> outcomes;

 private:
  static constexpr std::chrono::milliseconds kInterval{30};

  // A report that comes too soon after the last update is shown by a delayed one, so the
  // page never lags behind while the run spends long on one text.
  template <typename F>
  void Update(F&& f) {
    std::lock_guard lock(mutex_);
    f(pending_);
    if (posted_) return;
    posted_ = true;
    const auto now = std::chrono::steady_clock::now();
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(lastPost_ + kInterval - now);
    if (wait.count() <= 0) {
      lastPost_ = now;
      off_thread::Post(page_, [page = page_] { page->ApplyPending(); });
      return;
    }
    lastPost_ = now + wait;
    off_thread::Post(page_, [page = page_, wait] { QTimer::singleShot(wait, page, [page] { page->ApplyPending(); }); });
  }

  ProgressPage* page_;
  const GenerateOptions options_;
  std::mutex mutex_;
  Pending pending_;
  bool posted_ = false;
  std::chrono::steady_clock::time_point lastPost_{};
};

namespace {
QLabel* MakeLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}
}  // namespace

ProgressPage::ProgressPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("TabSheet2"));

  auto* layout = new QVBoxLayout(this);
  groupBox5_ = new QGroupBox(this);
  groupBox5_->setObjectName(QStringLiteral("GroupBox5"));
  groupBox5_->setFixedHeight(250);
  groupBox5_->installEventFilter(this);
  // The group's controls sit at fixed places; FitWidth stretches them with the group.
  sText1_ = MakeLabel("sText1", captions::Running(), groupBox5_);
  sText1_->move(16, 24);
  progress_ = new QProgressBar(groupBox5_);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setAccessibleName(QStringLiteral("Ход размножения"));
  progress_->setGeometry(16, 52, 400, 22);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  sNum_ = MakeLabel("sNum", QStringLiteral("0"), groupBox5_);
  sNum_->move(16, 82);
  label7_ = MakeLabel("Label7", captions::Note(), groupBox5_);
  label7_->setWordWrap(true);
  label7_->move(16, 106);
  sUnik_ = MakeLabel("sUnik", captions::UniqueStart(), groupBox5_);
  sUnik_->move(16, 146);
  sNumTexts_ = MakeLabel("sNumTexts", QString(), groupBox5_);
  sNumTexts_->setWordWrap(true);
  sNumTexts_->move(16, 170);
  bStop_ = new QPushButton(QStringLiteral("Остановить"), groupBox5_);
  bStop_->setObjectName(QStringLiteral("bStop"));
  bStop_->setEnabled(false);
  bStop_->setShortcut(Qt::Key_Escape);
  bStop_->setToolTip(QStringLiteral("Остановить (Esc)"));
  bOK_ = new QPushButton(QStringLiteral("OK"), groupBox5_);
  bOK_->setObjectName(QStringLiteral("bOK"));
  bOK_->setEnabled(false);
  // Enabled once a run has ended, when there is something to look at.
  bOpenFolder_ = new QPushButton(QStringLiteral("Открыть папку"), groupBox5_);
  bOpenFolder_->setObjectName(QStringLiteral("bOpenFolder"));
  bOpenFolder_->setEnabled(false);
  layout->addWidget(groupBox5_);

  // After a run: its picture and its report, beside each other.
  picture_ = new QWidget(this);
  auto* pictureRow = new QHBoxLayout(picture_);
  pictureRow->setContentsMargins(0, 0, 0, 0);
  histogram_ = new MatchHistogram(picture_);
  pictureRow->addWidget(histogram_, 1);
  bSaveReport_ = new QPushButton(QStringLiteral("Сохранить отчёт.."), picture_);
  bSaveReport_->setObjectName(QStringLiteral("bSaveReport"));
  pictureRow->addWidget(bSaveReport_, 0, Qt::AlignBottom);
  picture_->hide();
  layout->addWidget(picture_);

  QLabel* label3 = MakeLabel("Label3", QStringLiteral("  Пример:"), this);
  layout->addWidget(label3);
  eSample_ = new QPlainTextEdit(this);
  eSample_->setObjectName(QStringLiteral("eSample"));
  label3->setBuddy(eSample_);
  eSample_->setReadOnly(true);
  layout->addWidget(eSample_, 1);

  connect(bOK_, &QPushButton::clicked, this, &ProgressPage::bOKClick);
  connect(bStop_, &QPushButton::clicked, this, &ProgressPage::bStopClick);
  connect(bSaveReport_, &QPushButton::clicked, this, &ProgressPage::bSaveReportClick);
  connect(bOpenFolder_, &QPushButton::clicked, this, &ProgressPage::bOpenFolderClick);
  FitWidth();
}

ProgressPage::~ProgressPage() {
  stop_ = true;
  if (worker_) {
    worker_->wait();
    delete worker_;  // its end, still queued for this page, goes with it
  }
}

// Buttons are placed from the right edge in steps of 131: 121 of width and a gap of 10. In a group
// 500 wide, bOK_ starts at 355, bStop_ at 224 and bOpenFolder_ at 93, and the bar is 445 wide.
// Label widths stop at 0 in a very narrow group.
void ProgressPage::FitWidth() {
  const int w = groupBox5_->width();
  progress_->resize(w - 55, progress_->height());
  bOK_->setGeometry(w - 145, 212, 121, 27);
  bStop_->setGeometry(w - 145 - 131, 212, 121, 27);
  bOpenFolder_->setGeometry(w - 145 - 2 * 131, 212, 121, 27);
  for (QLabel* label : {sText1_, sNum_, sUnik_}) label->resize(std::max(w - 32, 0), 20);
  for (QLabel* label : {label7_, sNumTexts_}) label->resize(std::max(w - 32, 0), 38);
}

bool ProgressPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == groupBox5_ && event->type() == QEvent::Resize) FitWidth();
  return QWidget::eventFilter(watched, event);
}

void ProgressPage::bGoClick() {
  if (Running()) return;
  ws_.ShowPage(Page::Progress);
  bOK_->setEnabled(false);
  bOpenFolder_->setEnabled(false);
  sText1_->setText(captions::Running());
  sNumTexts_->clear();
  stats_ = GenerationStats{};
  picture_->hide();
  outcomes_.clear();
  try {
    // The files the editor's text and the tags came from: the run must not write over them.
    RunRequest request = MakeRunRequest(state_.config,
                                        RunInputs{.templ = state_.project.TemplateText(),
                                                  .tags = state_.project.Tags(),
                                                  .files = {state_.config.TextFileName, state_.config.TagFileName}},
                                        state_.locations, state_.rng);
    runOptions_ = request.options;
    std::unique_ptr<UniquenessCheck> check;
    if (checkFactory_ && runOptions_.uniqueCheck) check = checkFactory_(runOptions_);
    relay_ = std::make_unique<Relay>(this, runOptions_);
    stop_ = false;
    bStop_->setEnabled(true);
    // What the worker reads and leaves behind; the page looks at it only once the run is over.
    struct Run {
      RunRequest request;
      std::unique_ptr<UniquenessCheck> check;
      std::string error;
      std::optional<GenerationResult> result;
    };
    auto run = std::make_shared<Run>(Run{std::move(request), std::move(check), {}, std::nullopt});
    worker_ = off_thread::Start(
        this,
        [run, relay = relay_.get(), stop = &stop_] {
          try {
            run->result =
                RunTexts(run->request, RunControl{.observer = relay, .stop = stop, .check = run->check.get()});
            // Characters of variants files that became '?' are told once the run is over.
            for (const std::string& notice : run->result->notices)
              run->error += (run->error.empty() ? "" : "\n") + notice;
          } catch (const std::exception& e) {
            run->error = e.what();
            if (run->error.empty()) run->error = "Ошибка при размножении статей";
          } catch (...) {
            run->error = "Ошибка при размножении статей";
          }
        },
        [this, run] {
          worker_ = nullptr;
          state_.rng = run->request.rng;  // the window's generator goes on from where the run left it
          RunEnded(run->error, std::move(run->result));
        });
  } catch (const std::exception& e) {
    RunEnded(e.what(), std::nullopt);
  }
}

void ProgressPage::ApplyPending() {
  if (!relay_) return;
  Relay::Pending p = relay_->Take();
  if (p.maximum) progress_->setRange(0, std::max(*p.maximum, 1));
  if (p.position) progress_->setValue(*p.position);
  if (p.sNum) sNum_->setText(*p.sNum);
  if (p.noteCleared) label7_->clear();
  if (p.sUnik) sUnik_->setText(*p.sUnik);
  if (p.sNumTexts) sNumTexts_->setText(*p.sNumTexts);
  if (p.sText1) sText1_->setText(*p.sText1);
  if (p.sample) eSample_->setPlainText(*p.sample);
}

void ProgressPage::RunEnded(const std::string& error, std::optional<GenerationResult> result) {
  ApplyPending();
  if (relay_) outcomes_ = std::move(relay_->outcomes);
  relay_.reset();
  if (!outcomes_.empty()) {
    // The picture needs the check; the report serves any run.
    histogram_->setVisible(runOptions_.uniqueCheck);
    histogram_->SetFigures(MatchHistogram::Count(outcomes_, runOptions_.uniqueLimit, runOptions_.againstAll));
    picture_->show();
  }
  if (result) stats_ = result->stats;
  bStop_->setEnabled(false);
  bOK_->setEnabled(true);
  bOpenFolder_->setEnabled(true);
  if (!error.empty()) ws_.ShowError(error);
}

void ProgressPage::bOKClick() { ws_.ShowPage(Page::Workspace); }

// Only raises the flag; the buttons change when RunEnded arrives.
void ProgressPage::bStopClick() { stop_ = true; }

void ProgressPage::bSaveReportClick() {
  const std::optional<QString> chosen = platform_.dialogs.Save(FileKind::Report, FileUse::Report);
  if (!chosen) return;
  QString name = QFileInfo(*chosen).absoluteFilePath();
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".csv");
  try {
    SaveRunReport(FsPath(name), outcomes_, runOptions_);
  } catch (const std::exception& e) {
    ws_.ShowError(e.what());
  }
}

void ProgressPage::bOpenFolderClick() {
  const QString folder = QString::fromStdString(state_.locations.ArticlesFolder().string());
  // Without a file manager or xdg-open the click would do nothing at all.
  if (!platform_.urls.OpenUrl(QUrl::fromLocalFile(folder)))
    ws_.ShowError(("Не удалось открыть папку " + folder +
                   ": в системе не найдено программы, которая открывает папки (например, xdg-open из пакета "
                   "xdg-utils). Тексты лежат в этой папке.")
                      .toStdString());
}
