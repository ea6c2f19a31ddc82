// SPDX-License-Identifier: MIT
#include "gui/Mainform.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/Version.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "gui/common/FixedColours.h"
#include "gui/common/QtText.h"
#include "gui/common/UnsavedWork.h"
#include "gui/compare/ComparePage.h"
#include "gui/dictionary/DictionaryPage.h"
#include "gui/editor/TemplateEditor.h"
#include "gui/options/OptionsPage.h"
#include "gui/progress/ProgressPage.h"
#include "gui/tags/TagPanel.h"

#ifndef SCRIPTORIX_BANNER_URL
// Used only when the build does not define its own address.
#define SCRIPTORIX_BANNER_URL "https://www.debian.org/"
#endif

// The window's pictures live in the static UI library, whose resources must be registered
// by hand before first use.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace {
QFont WindowFont(int pixelSize) {
  // Georgia where it is installed; otherwise whatever serif face fontconfig offers.
  QFont font(QStringLiteral("Georgia"));
  font.setStyleHint(QFont::Serif);
  // A pixel size keeps the text in step with the window's fixed pixel measures, such as the banner
  // height.
  font.setPixelSize(pixelSize);
  return font;
}
}  // namespace

Tmainform::Tmainform(Platform platform, Locations locations, QWidget* parent)
    : QWidget(parent), platform_(platform), state_(platform.seed), bannerUrl_(QStringLiteral(SCRIPTORIX_BANNER_URL)) {
  // Must run before FormCreate, because BuildWindow loads the banner picture from these resources.
  // The locations are stored before it too, so start-up finds them in the state.
  InitResources();
  state_.locations = std::move(locations);
  FormCreate();
}

Tmainform::Tmainform(Platform platform, std::string programDir, QWidget* parent)
    : Tmainform(platform, Locations::Portable(std::move(programDir)), parent) {}

Tmainform::~Tmainform() {
  FormDestroy();
  // The views go before the project they show: the editor's document is the project's.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void Tmainform::BuildWindow() {
  setObjectName(QStringLiteral("mainform"));
  setWindowTitle(QStringLiteral("Scriptorix v" SCRIPTORIX_VERSION));
  setFont(WindowFont(11));
  setGeometry(192, 108, 994, 810);
  if (const QScreen* s = screen()) setGeometry(FittedGeometry(s->availableGeometry(), {}));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* banner = new QWidget(this);
  banner->setObjectName(QStringLiteral("GroupBox1"));
  banner->setFixedHeight(105);
  banner->setAutoFillBackground(true);
  FixLightBackground(banner, {}, {}, QColor(192, 220, 192));
  auto* bannerLayout = new QHBoxLayout(banner);
  bannerLayout->setContentsMargins(0, 0, 0, 0);
  image1_ = new QLabel(banner);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setAlignment(Qt::AlignCenter);
  image1_->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
  image1_->setCursor(Qt::PointingHandCursor);
  // A picture that opens an address when clicked: a screen reader says what it does.
  image1_->setAccessibleName(QStringLiteral("Scriptorix: открыть сайт программы"));
  image1_->installEventFilter(this);
  bannerLayout->addWidget(image1_);
  root->addWidget(banner);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("Pages"));
  root->addWidget(pages_, 1);

  // Page 0: the workspace notebook.
  auto* tabSheet1 = new QWidget(pages_);
  tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* ws = new QVBoxLayout(tabSheet1);
  ws->setContentsMargins(0, 0, 0, 0);
  page1_ = new QTabWidget(tabSheet1);
  page1_->setObjectName(QStringLiteral("Page1"));
  ws->addWidget(page1_);

  auto* tabSheet5 = new QWidget(page1_);
  tabSheet5->setObjectName(QStringLiteral("TabSheet5"));
  auto* editorRow = new QHBoxLayout(tabSheet5);
  editorRow->setContentsMargins(0, 0, 0, 0);
  split_ = new QSplitter(Qt::Horizontal, tabSheet5);
  split_->setObjectName(QStringLiteral("Split"));
  split_->setHandleWidth(4);
  split_->setOpaqueResize(false);  // only a line follows the mouse; the panel resizes on release
  split_->setChildrenCollapsible(false);
  editor_ = new TemplateEditor(state_, *this, platform_, split_);
  tagPanel_ = new TagPanel(state_, *this, platform_, split_);
  split_->addWidget(editor_);
  split_->addWidget(tagPanel_);
  split_->setStretchFactor(0, 1);
  split_->setStretchFactor(1, 0);
  editorRow->addWidget(split_);
  page1_->addTab(tabSheet5, QStringLiteral("Редактор"));

  comparePage_ = new ComparePage(platform_, page1_);
  page1_->addTab(comparePage_, QStringLiteral("Сравнение текстов"));
  dictionaryPage_ = new DictionaryPage(state_, *this, platform_, page1_);
  page1_->addTab(dictionaryPage_, QStringLiteral("Словарь синонимов"));

  progressPage_ = new ProgressPage(state_, *this, platform_, pages_);
  optionsPage_ = new OptionsPage(state_, *this, pages_);
  pages_->addWidget(tabSheet1);
  pages_->addWidget(progressPage_);
  pages_->addWidget(optionsPage_);

  connect(split_, &QSplitter::splitterMoved, this, [this] { SplitMoved(); });
  connect(page1_, &QTabWidget::currentChanged, this, [this] { dictionaryPage_->Page1Change(); });
  connect(editor_, &TemplateEditor::bGetTagsClicked, tagPanel_, &TagPanel::bGetTagsClick);
  connect(editor_, &TemplateEditor::bGetSynsClicked, dictionaryPage_, &DictionaryPage::bGetSynsClick);
  connect(editor_, &TemplateEditor::bOptionsClicked, optionsPage_, &OptionsPage::bOptionsClick);
  connect(tagPanel_, &TagPanel::bGoClicked, progressPage_, &ProgressPage::bGoClick);
  connect(tagPanel_, &TagPanel::bPreviewClicked, editor_, &TemplateEditor::bPreviewClick);
  AddShortcuts();
}

void Tmainform::AddShortcuts() {
  // The commands of the buttons carry their own keys (shown in their tooltips); these belong
  // to the window.
  auto key = [this](const QKeySequence& keys, const char* name, auto action) {
    auto* s = new QShortcut(keys, this);
    s->setObjectName(QString::fromLatin1(name));
    connect(s, &QShortcut::activated, this, action);
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_Q), "QuitKey", [this] { close(); });
  key(QKeySequence::NextChild, "NextTabKey", [this] { TurnTab(1); });
  key(QKeySequence::PreviousChild, "PreviousTabKey", [this] { TurnTab(-1); });
  key(QKeySequence(Qt::Key_F1), "ManualKey", [this] { OpenManual(); });
}

void Tmainform::TurnTab(int step) {
  if (pages_->currentIndex() != static_cast<int>(Page::Workspace)) return;
  const int n = page1_->count();
  page1_->setCurrentIndex((page1_->currentIndex() + step + n) % n);
}

QUrl Tmainform::ManualUrl() const {
  const Locations& where = state_.locations;
  // Installed, the package puts it in share/doc; a portable program may have it beside it.
  std::vector<std::string> candidates = {where.programDir + "README.md"};
  if (where.mode == Locations::Mode::Installed)
    candidates.insert(candidates.begin(), where.shareDir + "../doc/scriptorix/README.md");
  for (const std::string& file : candidates)
    if (IsRegularFile(file))
      return QUrl::fromLocalFile(QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).canonicalFilePath());
  return bannerUrl_;  // the program's site
}

void Tmainform::OpenManual() {
  if (!platform_.urls.OpenUrl(ManualUrl()))
    ShowError("Не удалось открыть руководство: в системе нет программы, которая его покажет.");
}

QString Tmainform::Caption() const {
  const QString program = QStringLiteral("Scriptorix v" SCRIPTORIX_VERSION);
  const ProjectModel& p = state_.project;
  const QString mark = p.TemplateModified() ? QStringLiteral("*") : QString();
  if (p.TemplateFile().empty()) return mark.isEmpty() ? program : QStringLiteral("Новый шаблон* — ") + program;
  const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(p.TemplateFile()))).fileName();
  return name + mark + QStringLiteral(" — ") + program;
}

void Tmainform::UpdateCaption() { setWindowTitle(Caption()); }

void Tmainform::FormCreate() {
  BuildWindow();
  // Window creation: the generator was seeded and the store created with the state; the
  // program's folders came with the constructor.
  page1_->setCurrentIndex(0);
  state_.config.SetStartValues();
  state_.project.SelectTag(-1);
  connect(&state_.project, &ProjectModel::FilesChanged, this, &Tmainform::UpdateCaption);
  // Tags changed by anything but the sample's own loading are the user's.
  connect(&state_.project, &ProjectModel::TagsChanged, this, [this] { sampleTags_ = false; });
  StartUp();
  UpdateCaption();
}

// Runs one action and turns a standard exception into a message, so the caller can go on or stop
// by the result. What f did before it threw is not undone, and exceptions of other types pass
// through.
bool Tmainform::Step(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
}

void Tmainform::LoadTemplateFile(const std::string& path) { editor_->LoadFile(path); }
void Tmainform::ShowPage(Page page) { pages_->setCurrentIndex(static_cast<int>(page)); }
void Tmainform::ShowError(const std::string& message) { platform_.errors.ShowError(QString::fromStdString(message)); }

// Needs all the pages to exist. Qt holds back the resize event of a hidden window until it is
// shown, so the setGeometry calls in BuildWindow do not lead here too early.
void Tmainform::FormResize() {
  tagPanel_->FitGo();
  progressPage_->FitWidth();
  comparePage_->FitMemos(width());
}

void Tmainform::SplitMoved() {
  // The panel's own width: the splitter has set it by now, and before the window is first
  // shown start-up sets it directly.
  int w = tagPanel_->width();
  state_.config.TagPanelWidth = w;
  tagPanel_->SplitMoved(w);
}

void Tmainform::Image1Click() { platform_.urls.OpenUrl(bannerUrl_); }  // the outcome is not checked

// Works on the area inside the frame. On a 1024 x 768 screen with no frame, the designed 994 x 810
// becomes 994 x 768; left 192 is clamped to 1024 - 994 = 30 and top 108 to 0. An empty screen area
// gives no limits, so the designed rectangle is returned as it is.
QRect Tmainform::FittedGeometry(const QRect& available, const QMargins& frame) {
  const QRect designed(192, 108, 994, 810);
  if (available.isEmpty() || available.contains(designed.marginsAdded(frame))) return designed;
  // The frame must stay on the screen too: the title bar is what the window is moved by.
  const QSize room = available.marginsRemoved(frame).size();
  const QSize size = designed.size().boundedTo(room);
  QRect fitted(designed.topLeft(), size);
  const QRect inner = available.marginsRemoved(frame);
  // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  fitted.moveLeft(std::clamp(fitted.left(), inner.left(), std::max(inner.left(), inner.right() + 1 - size.width())));
  fitted.moveTop(std::clamp(fitted.top(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - size.height())));
  return fitted;
}

void Tmainform::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // exchange marks the first showing even when the window is maximised, so a later show never
  // undoes the user's own size and position.
  if (std::exchange(shownOnce_, true) || isMaximized()) return;
  // The frame is known once the window is shown; a small screen must hold it as well.
  const QScreen* s = screen();
  if (!s) return;
  // Each margin is the distance from the inner area to the outer frame, in the order left, top,
  // right, bottom.
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  // Only a window that overhangs the screen is moved; one that fits keeps its place.
  if (!s->availableGeometry().contains(frameGeometry())) setGeometry(FittedGeometry(s->availableGeometry(), frame));
}

void Tmainform::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void Tmainform::closeEvent(QCloseEvent* event) {
  // The user closes: asked first. The system ends the program: nothing is asked, unsaved
  // work is kept for the next start.
  if (endedBySystem_) Step([this] { KeepUnsavedWork(); });  // as it is at the very end
  else if (!destroyed_ && !MayReplace(state_, platform_, *this, kBothParts)) {
    event->ignore();
    return;
  }
  FormDestroy();
  event->accept();
}

void Tmainform::ComeForward() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void Tmainform::TakeHandedFile(const QByteArray& file) {
  ComeForward();
  if (!file.isEmpty()) OpenTemplate(file.toStdString());
}

void Tmainform::EndBySystem() {
  if (std::exchange(endedBySystem_, true)) return;
  Step([this] { KeepUnsavedWork(); });
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
  // The type test comes first because the cast to QMouseEvent below relies on it.
  if (watched == image1_ && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // A press that is dragged off the picture before release does not count as a click, nor does
    // another button.
    if (me->button() == Qt::LeftButton && image1_->rect().contains(me->position().toPoint())) Image1Click();
    // Every button release on the picture is consumed here, so the label itself does not see it;
    // other events take the normal path.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
