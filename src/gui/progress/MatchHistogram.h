// SPDX-License-Identifier: MIT
#pragma once
// The picture of a run: how many texts matched by how much, written and dropped.

#include <QColor>
#include <QRect>
#include <QWidget>
#include <array>
#include <span>

#include "core/generator/Generate.h"

// A histogram of the match percentages of a run's compared texts in bins of 5% (the last bin
// holds 95% to 100%), written texts and dropped ones stacked, told apart by colour and by a
// hatching of the dropped ones, and the limit as a line at its percentage. Resting the pointer
// on a bar tells its range and counts.
class MatchHistogram : public QWidget {
 public:
  static constexpr int kBins = 20;
  struct Figures {
    std::array<int, kBins> written{};
    std::array<int, kBins> dropped{};
    int limit = 0;
    bool againstAll = false;  // the highest match with an accepted text, else the match with the first
  };
  static int BinOf(int percent) { return std::min(std::max(percent, 0) / 5, kBins - 1); }
  // The figures of a run's outcomes: texts never compared (the first) are left out.
  static Figures Count(std::span<const TextOutcome> outcomes, int limit, bool againstAll);

  explicit MatchHistogram(QWidget* parent = nullptr);
  void SetFigures(const Figures& figures);
  const Figures& Shown() const { return figures_; }
  // Where the bars stand: the plot, and the column of one bin within it.
  QRect Plot() const;
  QRect Column(int bin) const;
  // Where the limit's line stands; -1 when the limit is outside 0 to 99.
  int LimitX() const;
  // The bin whose column holds `pos`, or -1; and what its tooltip says.
  int BinAt(const QPoint& pos) const;
  QString ToolTipAt(const QPoint& pos) const;
  static QColor WrittenColour() { return QColor(60, 150, 70); }
  static QColor DroppedColour() { return QColor(210, 60, 50); }
  // The ground of a dropped bar under its hatching.
  static QColor DroppedGround() { return QColor(245, 200, 195); }
  static QColor LimitColour() { return QColor(30, 60, 170); }

  QSize sizeHint() const override { return {600, 190}; }
  QSize minimumSizeHint() const override { return {320, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Figures figures_;
};
