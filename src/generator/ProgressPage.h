#pragma once
#include <QWidget>

#include "app/AppState.h"
#include "app/Workspace.h"

// The progress page of a generation run (TabSheet2).
class ProgressPage : public QWidget {
  Q_OBJECT
 public:
  ProgressPage(AppState& state, Workspace& workspace, QWidget* parent = nullptr);
  // Progress bar and bOK follow the page's width.
  void FitWidth();

 public slots:
  void bGoClick();

 private:
  AppState& state_;
  Workspace& ws_;
};
