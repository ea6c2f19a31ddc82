#pragma once
#include <QWidget>

#include "app/AppState.h"
#include "app/Platform.h"
#include "app/Workspace.h"

// The dictionary editor page (TabSheet7) and the Find Synonyms command.
class DictionaryPage : public QWidget {
  Q_OBJECT
 public:
  DictionaryPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

 public slots:
  void Page1Change();
  void bGetSynsClick();

 private:
  AppState& state_;
  Workspace& ws_;
  Platform& platform_;
};
