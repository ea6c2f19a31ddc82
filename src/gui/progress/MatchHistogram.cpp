#include "gui/progress/MatchHistogram.h"

#include <QPainter>
#include <algorithm>

namespace {
// Room for the caption and legend above, the counts on the left, the percentages below.
constexpr int kTop = 24, kLeft = 44, kRight = 24, kBottom = 22;
}  // namespace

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

MatchHistogram::MatchHistogram(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MatchHistogram"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(190);
}

void MatchHistogram::SetFigures(const Figures& figures) {
  figures_ = figures;
  update();
}

QRect MatchHistogram::Plot() const {
  return QRect(kLeft, kTop, std::max(width() - kLeft - kRight, kBins), std::max(height() - kTop - kBottom, 1));
}

QRect MatchHistogram::Column(int bin) const {
  const QRect p = Plot();
  const int x0 = p.left() + p.width() * bin / kBins, x1 = p.left() + p.width() * (bin + 1) / kBins;
  return QRect(x0, p.top(), x1 - x0, p.height());
}

void MatchHistogram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  const QRect p = Plot();
  int most = 1;
  for (int b = 0; b < kBins; ++b) most = std::max(most, figures_.written[b] + figures_.dropped[b]);

  // Bars: written from the axis up, dropped on top; heights in whole pixels of one scale.
  auto heightOf = [&](int count) { return static_cast<int>(static_cast<long long>(count) * p.height() / most); };
  for (int b = 0; b < kBins; ++b) {
    const QRect c = Column(b).adjusted(1, 0, -1, 0);
    const int written = heightOf(figures_.written[b]);
    const int both = heightOf(figures_.written[b] + figures_.dropped[b]);
    painter.fillRect(QRect(c.left(), p.bottom() + 1 - written, c.width(), written), WrittenColour());
    painter.fillRect(QRect(c.left(), p.bottom() + 1 - both, c.width(), both - written), DroppedColour());
  }

  const QColor ink = palette().color(QPalette::Text);
  painter.setPen(ink);
  painter.drawLine(p.bottomLeft() + QPoint(0, 1), p.bottomRight() + QPoint(0, 1));
  painter.drawLine(p.topLeft() - QPoint(1, 0), p.bottomLeft() + QPoint(-1, 1));
  const QFontMetrics fm = painter.fontMetrics();
  for (int percent = 0; percent <= 100; percent += 25) {
    const int x = p.left() + p.width() * percent / 100;
    painter.drawLine(x, p.bottom() + 1, x, p.bottom() + 4);
    const QString label = QString::number(percent) + QLatin1Char('%');
    painter.drawText(QRect(x - 30, p.bottom() + 4, 60, kBottom - 4), Qt::AlignHCenter | Qt::AlignTop, label);
  }
  painter.drawText(QRect(0, p.top() - fm.height() / 2, kLeft - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(most));
  painter.drawText(QRect(0, p.bottom() - fm.height() / 2, kLeft - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));

  // The limit: texts at it are written, so the line stands just above it.
  if (figures_.limit >= 0 && figures_.limit < 100) {
    const int x = p.left() + p.width() * (figures_.limit + 1) / 100;
    painter.setPen(QPen(LimitColour(), 2, Qt::DashLine));
    painter.drawLine(x, p.top(), x, p.bottom());
  }

  // Caption and legend.
  painter.setPen(ink);
  const QString caption = figures_.againstAll ? QStringLiteral("Наибольшее совпадение с принятым текстом")
                                              : QStringLiteral("Совпадение с первым вариантом");
  painter.drawText(QRect(kLeft, 2, p.width(), kTop - 4), Qt::AlignLeft | Qt::AlignVCenter, caption);
  int x = width() - kRight;
  const struct {
    QColor colour;
    QString text;
  } legend[] = {{LimitColour(), QStringLiteral("порог %1%").arg(figures_.limit)},
                {DroppedColour(), QStringLiteral("отброшены")},
                {WrittenColour(), QStringLiteral("приняты")}};
  for (const auto& item : legend) {
    const int w = fm.horizontalAdvance(item.text);
    x -= w;
    painter.drawText(QRect(x, 2, w, kTop - 4), Qt::AlignLeft | Qt::AlignVCenter, item.text);
    x -= 14;
    painter.fillRect(QRect(x, kTop / 2 - 5, 10, 10), item.colour);
    x -= 14;
  }
}
