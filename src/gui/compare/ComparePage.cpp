// SPDX-License-Identifier: MIT
#include "gui/compare/ComparePage.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "core/similarity/Shingles.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "gui/common/QtText.h"

namespace {

// Builds the text comparison page and runs its load and compare commands. A load goes from the
// file dialog through ReadTextFile into one of the two memos; a comparison reads both memos back,
// converts them to Windows-1251 and shows the percentage that CompareTexts returns. The memos are
// placed by hand: FitMemos sets their width from the window, and the event filter follows the
// height of the area around them. Standard exceptions from loading or comparing end in an error
// box.
QPlainTextEdit* MakeMemo(const char* name, const QString& accessibleName, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setAccessibleName(accessibleName);
  // Lines wrap at the memo's width, which FitMemos changes, so the text is wrapped anew with the
  // window and needs no horizontal bar.
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

// The comparison reads texts in Windows-1251, a character it lacks as "?", as it always has.
std::string MemoText(const QPlainTextEdit* memo) { return RawTextTo1251(memo->document()->toRawText()); }

}  // namespace

ComparePage::ComparePage(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
  setObjectName(QStringLiteral("TabSheet6"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  auto* top = new QGroupBox(this);
  top->setObjectName(QStringLiteral("GroupBox12"));
  top->setFixedHeight(73);
  auto* topRows = new QVBoxLayout(top);
  topRows->setContentsMargins(6, 4, 6, 4);
  auto* label8 = new QLabel(
      QStringLiteral("Сравнение двух текстов методом шинглов (html отбрасывается, стоп-слова и лемматизация по "
                     "выбору). Тексты от 10 слов, чем больше, тем точнее."),
      top);
  label8->setObjectName(QStringLiteral("Label8"));
  // A long one-line caption must not set the window's smallest width; it is cut instead.
  label8->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  topRows->addWidget(label8);
  auto* row = new QHBoxLayout;
  auto* load1 = new QPushButton(QStringLiteral("Загрузить текст 1"), top);
  load1->setObjectName(QStringLiteral("bLoad1"));
  auto* load2 = new QPushButton(QStringLiteral("Загрузить текст 2"), top);
  load2->setObjectName(QStringLiteral("bLoad2"));
  auto* compare = new QPushButton(QStringLiteral("Сравнить"), top);
  compare->setObjectName(QStringLiteral("bCompare"));
  stops_ = new QCheckBox(QStringLiteral("Отбрасывать стоп-слова"), top);
  stops_->setObjectName(QStringLiteral("bStops"));
  stops_->setChecked(false);
  lemma_ = new QCheckBox(QStringLiteral("Эмулировать лемматизацию"), top);
  lemma_->setObjectName(QStringLiteral("bLemma"));
  lemma_->setChecked(true);
  // The braced list needs one element type, so every pointer is cast to QWidget*; a mix of
  // QPushButton* and QCheckBox* would not compile here.
  for (QWidget* w : {static_cast<QWidget*>(load1), static_cast<QWidget*>(load2), static_cast<QWidget*>(compare),
                     static_cast<QWidget*>(stops_), static_cast<QWidget*>(lemma_)})
    row->addWidget(w);
  row->addStretch(1);
  topRows->addLayout(row);
  page->addWidget(top);

  // The memos take their widths from the window (FitMemos), not from a layout: a layout
  // would turn those widths into a minimum and keep the window from ever getting narrower.
  memoArea_ = new QWidget(this);
  memoArea_->setObjectName(QStringLiteral("MemoArea"));
  memoArea_->setMinimumSize(0, 0);
  // With no layout inside the area, its resize events are what keeps the height of the memos
  // right; eventFilter answers them.
  memoArea_->installEventFilter(this);
  memo1_ = MakeMemo("Memo1", QStringLiteral("Текст 1"), memoArea_);
  memo2_ = MakeMemo("Memo2", QStringLiteral("Текст 2"), memoArea_);
  page->addWidget(memoArea_, 1);

  auto* bottom = new QGroupBox(this);
  bottom->setObjectName(QStringLiteral("GroupBox13"));
  bottom->setFixedHeight(71);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(8, 2, 8, 2);  // room for two lines of the result's large type
  comp_ = new QLabel(bottom);
  comp_->setObjectName(QStringLiteral("sComp"));
  QFont georgia(QStringLiteral("Georgia"));
  georgia.setPixelSize(19);
  comp_->setFont(georgia);
  // The hint is longer than the window is wide: it takes a second line, never the window's width.
  comp_->setWordWrap(true);
  bottomRow->addWidget(comp_);
  page->addWidget(bottom);

  connect(load1, &QPushButton::clicked, this, [this] { bLoad1Click(); });
  connect(load2, &QPushButton::clicked, this, [this] { bLoad2Click(); });
  connect(compare, &QPushButton::clicked, this, [this] { bCompareClick(); });
}

void ComparePage::FitMemos(int windowWidth) {
  // Four pixels are held back and the rest is halved: a window of 804 gives two memos of 400. An
  // odd pixel is dropped by the integer division, and a very narrow window gives 0, not a negative
  // width.
  memoWidth_ = std::max(0, (windowWidth - 4) / 2);
  PlaceMemos();
}

void ComparePage::PlaceMemos() {
  // The height is read anew on each call, while the width is the last one FitMemos worked out, or
  // 0 before its first call. This lets a change of either be handled without knowing the other.
  const int h = memoArea_->height();
  memo1_->setGeometry(0, 0, memoWidth_, h);
  memo2_->setGeometry(memoWidth_, 0, memoWidth_, h);
}

bool ComparePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memoArea_ && event->type() == QEvent::Resize) PlaceMemos();
  // The event is passed on and not consumed, so the area still gets its own resize.
  return QWidget::eventFilter(watched, event);
}

void ComparePage::bLoad1Click() { LoadInto(memo1_); }
void ComparePage::bLoad2Click() { LoadInto(memo2_); }

void ComparePage::LoadInto(QPlainTextEdit* memo) {
  std::optional<QString> name = platform_.dialogs.Open(FileKind::AsLeft);
  // No name means that no file was chosen, and the memo keeps the text it has.
  if (!name) return;
  try {
    const std::string path = FsPath(*name);
    const DecodedText text = ReadTextFile(path);
    QStringList lines;
    // The lines are cut and joined again with '\n', so the memo gets one kind of line break
    // whatever breaks SplitLines cut at.
    for (const std::string& line : SplitLines(text.text)) lines << QFromText(line);
    // A file of one line break holds one empty line, which a field shows as a line break: it
    // is not an empty field.
    const QString shown = lines.join(QLatin1Char('\n'));
    // bCompareClick tests the memos for emptiness, so with the line break kept such a file goes on
    // to CompareTexts and does not bring up the hint to load texts.
    memo->setPlainText(shown.isEmpty() && !text.text.empty() ? QStringLiteral("\n") : shown);
    // The text is already in the memo here: a loss in decoding is reported but does not undo the
    // load.
    if (text.lost > 0) platform_.errors.ShowError(QString::fromStdString(text.LossMessage(path)));
  } catch (const std::exception& e) {
    platform_.errors.ShowError(QString::fromStdString(e.what()));
  }
}

void ComparePage::bCompareClick() {
  // Only a memo without any text is turned back here; the number of words is not counted at this
  // point.
  if (memo1_->toPlainText().isEmpty() || memo2_->toPlainText().isEmpty()) {
    comp_->setText(
        QStringLiteral("Сначала не помешает загрузить тексты, которые будем сравнивать! И им надо быть "
                       "более, чем из 10 слов."));
    return;
  }
  try {
    // The label is written after CompareTexts has returned, so a comparison that throws leaves the
    // earlier result on the page beside the error box.
    int p = CompareTexts(MemoText(memo1_), MemoText(memo2_), stops_->isChecked(), lemma_->isChecked(), "1", "2");
    comp_->setText(QStringLiteral("Процент совпадений в текстах: ") + QString::number(p) + QLatin1Char('%'));
  } catch (const std::exception& e) {
    platform_.errors.ShowError(QString::fromStdString(e.what()));
  }
}
