// SPDX-License-Identifier: MIT
#include "gui/progress/ProgressPage.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "core/generator/RunReport.h"
#include "gui/common/QtText.h"
#include "gui/progress/MatchHistogram.h"

namespace {

// What the window's settings ask of a run.
GenerateOptions RunOptions(const TmyConfig& c) {
  return GenerateOptions{.Delimiter = c.Delimiter,
                         .OneLine = c.OneLine != 0,
                         .ClearFolder = c.ClearFolder != 0,
                         .UniqueCheck = c.UniqueCheck != 0,
                         .UniqueLimit = c.UniqueLimit,
                         .AgainstAll = c.AgainstAll != 0,
                         .SaveHtml = c.SaveHtml != 0,
                         .SaveOneFile = c.SaveOneFile != 0,
                         .Encoding = c.OutputEncoding()};
}

}  // namespace

// Carries the run's reports from the worker to the page. The worker records the latest value
// of every control and posts an update at most every kInterval; the update takes whatever is
// pending at the time it runs, so nothing is lost between posts and the final state always
// arrives with the end of the run.
class ProgressPage::Relay : public GenerationObserver {
 public:
  struct Pending {
    std::optional<int> maximum, position;
    std::optional<std::string> sNum, sUnik, sNumTexts, sText1, sample;
    bool noteCleared = false;
  };

  explicit Relay(ProgressPage* page) : page_(page) {}

  Pending Take() {
    std::lock_guard lock(mutex_);
    posted_ = false;
    return std::exchange(pending_, Pending{});
  }

  void SummaryChanged(const std::string& caption) override {
    Update([&](Pending& p) { p.sNumTexts = caption; });
  }
  void TextCountKnown(int textCount) override {
    Update([&](Pending& p) {
      p.sNum = std::to_string(textCount);
      p.maximum = textCount;
    });
  }
  void TextStarted(int n, int textCount) override {
    Update([&](Pending& p) {
      p.sNum = captions::Count(n + 1, textCount);
      p.position = n + 1;
    });
  }
  void NoteCleared() override {
    Update([&](Pending& p) { p.noteCleared = true; });
  }
  void UniquenessChanged(const std::string& caption) override {
    Update([&](Pending& p) { p.sUnik = caption; });
  }
  void FirstText(std::string_view text) override {
    Update([&](Pending& p) { p.sample = std::string(text); });
  }
  void StateChanged(const std::string& caption) override {
    Update([&](Pending& p) { p.sText1 = caption; });
  }
  // Kept by the worker alone; the page takes them once it has joined it.
  void TextDone(const TextOutcome& outcome) override { outcomes.push_back(outcome); }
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
      QMetaObject::invokeMethod(page_, [page = page_] { page->ApplyPending(); }, Qt::QueuedConnection);
      return;
    }
    lastPost_ = now + wait;
    QMetaObject::invokeMethod(
        page_, [page = page_, wait] { QTimer::singleShot(wait, page, [page] { page->ApplyPending(); }); },
        Qt::QueuedConnection);
  }

  ProgressPage* page_;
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
  checkFactory_ = [](bool lemmatize) { return MakeShingleCheck(lemmatize); };

  auto* layout = new QVBoxLayout(this);
  groupBox5_ = new QGroupBox(this);
  groupBox5_->setObjectName(QStringLiteral("GroupBox5"));
  groupBox5_->setFixedHeight(250);
  groupBox5_->installEventFilter(this);
  // The group's controls sit at fixed places; FitWidth stretches them with the group.
  sText1_ = MakeLabel("sText1", QFromText(captions::Running()), groupBox5_);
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
  label7_ = MakeLabel("Label7", QFromText(captions::Note()), groupBox5_);
  label7_->setWordWrap(true);
  label7_->move(16, 106);
  sUnik_ = MakeLabel("sUnik", QFromText(captions::UniqueStart()), groupBox5_);
  sUnik_->move(16, 146);
  sNumTexts_ = MakeLabel("sNumTexts", QString(), groupBox5_);
  sNumTexts_->setWordWrap(true);
  sNumTexts_->move(16, 170);
  bStop_ = new QPushButton(QStringLiteral("Остановить"), groupBox5_);
  bStop_->setObjectName(QStringLiteral("bStop"));
  bStop_->setEnabled(false);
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
  if (worker_.joinable()) worker_.join();
}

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
  sText1_->setText(QFromText(captions::Running()));
  ResetMatchStats(stats_);
  runRng_ = state_.rng;
  picture_->hide();
  outcomes_.clear();
  runOptions_ = RunOptions(state_.config);
  try {
    std::string templ = ws_.TemplateText();
    std::unique_ptr<UniquenessCheck> check;
    if (state_.config.UniqueCheck && runOptions_.AgainstAll)
      check = MakeAgainstAllCheck(state_.config.Lemmatize != 0, runOptions_.UniqueLimit);
    else if (state_.config.UniqueCheck && checkFactory_)
      check = checkFactory_(state_.config.Lemmatize != 0);
    // The files the editor's text and the tags came from: the run must not write over them.
    std::vector<fs::path> inputs;
    for (const std::string& name : {state_.config.TextFileName, state_.config.TagFileName})
      if (!name.empty()) inputs.emplace_back(name);
    relay_ = std::make_unique<Relay>(this);
    stop_ = false;
    bStop_->setEnabled(true);
    worker_ = std::thread([this, templ = std::move(templ), tags = state_.tags, options = runOptions_,
                           locations = state_.locations, check = std::move(check),
                           inputs = std::move(inputs)]() mutable {
      std::string error;
      try {
        GenerationJob job{.tags = tags,
                          .options = options,
                          .programDir = locations.VariantsFolder(),
                          .outputDir = locations.ArticlesFolder(),
                          .rng = runRng_,
                          .uniqueness = check.get(),
                          .observer = relay_.get(),
                          .stop = &stop_,
                          .inputs = std::move(inputs)};
        const GenerationResult result = GenerateTexts(templ, job, stats_);
        // Characters of variants files that became '?' are told once the run is over.
        for (const std::string& notice : result.notices) error += (error.empty() ? "" : "\n") + notice;
      } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "Ошибка при размножении статей";
      } catch (...) {
        error = "Ошибка при размножении статей";
      }
      QMetaObject::invokeMethod(this, [this, error] { RunEnded(error); }, Qt::QueuedConnection);
    });
  } catch (const std::exception& e) {
    RunEnded(e.what());
  }
}

void ProgressPage::ApplyPending() {
  if (!relay_) return;
  Relay::Pending p = relay_->Take();
  if (p.maximum) progress_->setRange(0, std::max(*p.maximum, 1));
  if (p.position) progress_->setValue(*p.position);
  if (p.sNum) sNum_->setText(QFromText(*p.sNum));
  if (p.noteCleared) label7_->clear();
  if (p.sUnik) sUnik_->setText(QFromText(*p.sUnik));
  if (p.sNumTexts) sNumTexts_->setText(QFromText(*p.sNumTexts));
  if (p.sText1) sText1_->setText(QFromText(*p.sText1));
  if (p.sample) eSample_->setPlainText(QFromText(*p.sample));
}

void ProgressPage::RunEnded(const std::string& error) {
  if (worker_.joinable()) worker_.join();
  ApplyPending();
  if (relay_) outcomes_ = std::move(relay_->outcomes);
  relay_.reset();
  if (!outcomes_.empty()) {
    // The picture needs the check; the report serves any run.
    histogram_->setVisible(runOptions_.UniqueCheck);
    histogram_->SetFigures(MatchHistogram::Count(outcomes_, runOptions_.UniqueLimit, runOptions_.AgainstAll));
    picture_->show();
  }
  state_.rng = runRng_;  // the window's generator goes on from where the run left it
  bStop_->setEnabled(false);
  bOK_->setEnabled(true);
  bOpenFolder_->setEnabled(true);
  if (!error.empty()) ws_.ShowError(error);
}

void ProgressPage::bOKClick() { ws_.ShowPage(Page::Workspace); }

void ProgressPage::bStopClick() { stop_ = true; }

void ProgressPage::bSaveReportClick() {
  const std::optional<QString> chosen = platform_.dialogs.Save(FileKind::Report);
  if (!chosen) return;
  QString name = QFileInfo(*chosen).absoluteFilePath();
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".csv");
  try {
    SaveRunReport(QFile::encodeName(name).toStdString(), outcomes_, runOptions_);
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
