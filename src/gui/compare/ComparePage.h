// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>

#include "gui/common/Platform.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The text comparison page (TabSheet6): two texts side by side and their shingle match
// percentage. Nothing on it is kept between runs of the program.
class ComparePage : public QWidget {
  Q_OBJECT
 public:
  ComparePage(Platform& platform, QWidget* parent = nullptr);
  // Each memo takes (window width - 4) / 2.
  void FitMemos(int windowWidth);

  void bLoad1Click();
  void bLoad2Click();
  void bCompareClick();

 private:
  void LoadInto(QPlainTextEdit* memo);

  Platform& platform_;
  void PlaceMemos();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget* memoArea_ = nullptr;
  int memoWidth_ = 0;
  QPlainTextEdit* memo1_ = nullptr;
  QPlainTextEdit* memo2_ = nullptr;
  QCheckBox* stops_ = nullptr;
  QCheckBox* lemma_ = nullptr;
  QLabel* comp_ = nullptr;
};
