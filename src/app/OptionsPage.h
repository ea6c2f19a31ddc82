/*
 * Declares a page widget that keeps references, not copies, so the state and the workspace must
 * outlive it.
 */
#pragma once
#include <QWidget>

#include "app/AppState.h"
#include "app/Workspace.h"

// The options page (TabSheet3).
class OptionsPage : public QWidget {
  Q_OBJECT
 public:
  OptionsPage(AppState& state, Workspace& workspace, QWidget* parent = nullptr);
  void ShowOptions();
  void ApplyOptions();

 public slots:
  void bOptionsClick();

 private:
  AppState& state_;
  Workspace& ws_;
};
