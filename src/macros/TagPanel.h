#pragma once
#include <QWidget>

#include "app/AppState.h"
#include "app/Platform.h"
#include "app/Workspace.h"

// The tag panel right of the editor (GroupBox3): tag fields, the table eTemplates, the
// tag-store buttons and bGo.
class TagPanel : public QWidget {
  Q_OBJECT
 public:
  TagPanel(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

  void RefreshTagGrid();
  void UpdateTagEditor();
  void eTemplatesClick();
  // Fits the panel's controls to its width w.
  void SplitMoved(int w);
  // bGo's place, which follows the width of its group.
  void FitGo();
  int KeyColumnWidth() const;
  void SetKeyColumnWidth(int width);
  // Start-up enables bGo, bTempClear, bTempLoad and bTempSave.
  void EnableCommands();

 public slots:
  void bGetTagsClick();

 signals:
  void bGoClicked();

 private:
  AppState& state_;
  Workspace& ws_;
  Platform& platform_;
};
