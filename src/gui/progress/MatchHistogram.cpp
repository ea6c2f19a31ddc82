// SPDX-License-Identifier: MIT
#include "gui/progress/MatchHistogram.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {
// Room for the caption and legend above, the counts on the left, the percentages below.
constexpr int kTop = 24, kLeft = 44, kRight = 24, kBottom = 22;
}  // namespace

// Sorts each outcome by the figure the check used: the highest match with an accepted text, or the
// match with the first text. The chosen array is incremented in place, so a written text at 42%
// adds one to written[8]. A negative figure means no comparison was made, and it has to be skipped
// here because BinOf would clamp it into bin 0. The page hands the result to SetFigures.
MatchHistogram::Figures MatchHistogram::Count(std::span<const TextOutcome> outcomes, int limit, bool againstAll) {
  Figures f;
  f.limit = limit;
  f.againstAll = againstAll;
  for (const TextOutcome& o : outcomes) {
    const int percent = againstAll ? o.highest : o.first;
    if (percent < 0) continue;
    ++(o.written ? f.written : f.dropped)[static_cast<size_t>(BinOf(percent))];
  }
  return f;
}

namespace {
// Dropped texts are hatched as well as coloured, so the two kinds differ without colour vision.
void FillDropped(QPainter& painter, const QRect& r) {
  // The pattern brush paints only its diagonal strokes and leaves the gaps untouched, so the pale
  // ground must go down first.
  painter.fillRect(r, MatchHistogram::DroppedGround());
  painter.fillRect(r, QBrush(MatchHistogram::DroppedColour(), Qt::BDiagPattern));
}
}  // namespace

MatchHistogram::MatchHistogram(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MatchHistogram"));
  setAccessibleName(QStringLiteral("Гистограмма совпадений"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Fixes both height bounds, so only the width follows the layout; the plot is then 190 - 24 - 22
  // = 144 pixels high.
  setFixedHeight(190);
}

void MatchHistogram::SetFigures(const Figures& figures) {
  figures_ = figures;
  update();
}

QRect MatchHistogram::Plot() const {
  // The lower bounds keep at least one pixel per bin and one row when the widget is smaller than
  // its margins.
  return QRect(kLeft, kTop, std::max(width() - kLeft - kRight, kBins), std::max(height() - kTop - kBottom, 1));
}

QRect MatchHistogram::Column(int bin) const {
  const QRect p = Plot();
  // Both edges are scaled from the whole width instead of adding up a rounded column width, so
  // neighbours share an edge and the last column ends with the plot. At 532 pixels bin 0 spans 0
  // to 26 and bin 1 spans 26 to 53, one pixel wider.
  const int x0 = p.left() + p.width() * bin / kBins, x1 = p.left() + p.width() * (bin + 1) / kBins;
  return QRect(x0, p.top(), x1 - x0, p.height());
}

int MatchHistogram::LimitX() const {
  // The -1 makes paintEvent leave the line out; a limit of 100 would fall just past the plot's
  // last pixel.
  if (figures_.limit < 0 || figures_.limit >= 100) return -1;
  const QRect p = Plot();
  return p.left() + p.width() * figures_.limit / 100;
}

int MatchHistogram::BinAt(const QPoint& pos) const {
  if (!Plot().contains(pos)) return -1;
  // Asks Column instead of dividing, so the hit test agrees with the rounded edges that are
  // painted.
  for (int b = 0; b < kBins; ++b)
    if (Column(b).contains(pos)) return b;
  return -1;
}

QString MatchHistogram::ToolTipAt(const QPoint& pos) const {
  const int b = BinAt(pos);
  if (b < 0) return {};
  // Bins cover five whole percentages, such as 40 to 44 for bin 8, but the last also takes 100 and
  // so covers six.
  const int from = b * 5, to = b == kBins - 1 ? 100 : from + 4;
  return QStringLiteral("%1–%2%: приняты %3, отброшены %4")
      .arg(from)
      .arg(to)
      .arg(figures_.written[static_cast<size_t>(b)])
      .arg(figures_.dropped[static_cast<size_t>(b)]);
}

bool MatchHistogram::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipAt(help->pos());
    // Off the plot there is no bin, and a tip left from an earlier column must go. The column
    // passed to showText bounds the tip, so moving to another bar ends it.
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, this, Column(BinAt(help->pos())));
    return true;
  }
  return QWidget::event(event);
}

void MatchHistogram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  const QRect p = Plot();
  // Starts at 1 so that empty figures do not make heightOf divide by zero.
  int most = 1;
  for (int b = 0; b < kBins; ++b) most = std::max(most, figures_.written[b] + figures_.dropped[b]);

  // Bars: written from the axis up, dropped on top; heights in whole pixels of one scale.
  auto heightOf = [&](int count) { return static_cast<int>(static_cast<long long>(count) * p.height() / most); };
  for (int b = 0; b < kBins; ++b) {
    const QRect c = Column(b).adjusted(1, 0, -1, 0);
    const int written = heightOf(figures_.written[b]);
    // The total is scaled as one number and the dropped part is what remains, so rounding cannot
    // shorten the stack. With 3 written, 2 dropped, a maximum of 5 and 144 rows, written gets 86
    // and dropped 58; scaled alone, dropped would get 57.
    const int both = heightOf(figures_.written[b] + figures_.dropped[b]);
    // QRect::bottom() is the last row inside the plot, hence the + 1 for a bar that rests on that
    // row.
    painter.fillRect(QRect(c.left(), p.bottom() + 1 - written, c.width(), written), WrittenColour());
    if (both > written) FillDropped(painter, QRect(c.left(), p.bottom() + 1 - both, c.width(), both - written));
  }

  const QColor ink = palette().color(QPalette::Text);
  painter.setPen(ink);
  // Both axes run one pixel outside the plot, where no bar covers them.
  painter.drawLine(p.bottomLeft() + QPoint(0, 1), p.bottomRight() + QPoint(0, 1));
  painter.drawLine(p.topLeft() - QPoint(1, 0), p.bottomLeft() + QPoint(-1, 1));
  const QFontMetrics fm = painter.fontMetrics();
  for (int percent = 0; percent <= 100; percent += 25) {
    // Same scaling as LimitX, so a limit of 25 lands exactly on the 25% tick.
    const int x = p.left() + p.width() * percent / 100;
    painter.drawLine(x, p.bottom() + 1, x, p.bottom() + 4);
    const QString label = QString::number(percent) + QLatin1Char('%');
    painter.drawText(QRect(x - 30, p.bottom() + 4, 60, kBottom - 4), Qt::AlignHCenter | Qt::AlignTop, label);
  }
  painter.drawText(QRect(0, p.top() - fm.height() / 2, kLeft - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(most));
  painter.drawText(QRect(0, p.bottom() - fm.height() / 2, kLeft - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));

  // The limit at its own percentage on the axis.
  if (const int x = LimitX(); x >= 0) {
    // Drawn after the bars so that it stays visible across them.
    painter.setPen(QPen(LimitColour(), 2, Qt::DashLine));
    painter.drawLine(x, p.top(), x, p.bottom());
  }

  // Caption and legend.
  painter.setPen(ink);
  const QString caption = figures_.againstAll ? QStringLiteral("Наибольшее совпадение с принятым текстом")
                                              : QStringLiteral("Совпадение с первым вариантом");
  painter.drawText(QRect(kLeft, 2, p.width(), kTop - 4), Qt::AlignLeft | Qt::AlignVCenter, caption);
  // The legend is laid out from the right edge leftwards, so the array's first entry ends up
  // rightmost. Each step back of 14 is a 10 pixel swatch plus a gap of 4, then the space before
  // the next entry.
  int x = width() - kRight;
  enum Swatch { Limit, Dropped, Written };
  const struct {
    Swatch swatch;
    QString text;
  } legend[] = {{Limit, QStringLiteral("порог %1%").arg(figures_.limit)},
                {Dropped, QStringLiteral("отброшены")},
                {Written, QStringLiteral("приняты")}};
  for (const auto& item : legend) {
    const int w = fm.horizontalAdvance(item.text);
    x -= w;
    painter.drawText(QRect(x, 2, w, kTop - 4), Qt::AlignLeft | Qt::AlignVCenter, item.text);
    x -= 14;
    const QRect swatch(x, kTop / 2 - 5, 10, 10);
    if (item.swatch == Dropped) FillDropped(painter, swatch);
    else painter.fillRect(swatch, item.swatch == Limit ? LimitColour() : WrittenColour());
    x -= 14;
  }
}
