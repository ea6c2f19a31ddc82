#pragma once
#include <QWidget>

#include "app/Platform.h"

// The text comparison page (TabSheet6).
class ComparePage : public QWidget {
  Q_OBJECT
 public:
  ComparePage(Platform& platform, QWidget* parent = nullptr);
  // Each memo takes (window width - 4) / 2.
  void FitMemos(int windowWidth);

 private:
  Platform& platform_;
};
