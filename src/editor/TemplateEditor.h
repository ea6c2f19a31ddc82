#pragma once
#include <QWidget>
#include <string>
#include <string_view>

#include "app/AppState.h"
#include "app/Platform.h"
#include "app/Workspace.h"

class QTextEdit;
class QLabel;

// The left half of the editor page (GroupBox2): the toolbar, the template editor eText and
// the status line sLT.
class TemplateEditor : public QWidget {
  Q_OBJECT
 public:
  TemplateEditor(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent = nullptr);

  // Every line followed by CR LF, in Windows-1251.
  std::string Text() const;
  void SetText(std::string_view text);
  // Loads a Rich Text Format or plain Windows-1251 file; throws AppError.
  void LoadFile(const std::string& path);
  void HighlightMacros();

 signals:
  void bGetTagsClicked();
  void bGetSynsClicked();
  void bOptionsClicked();

 private:
  AppState& state_;
  Workspace& ws_;
  Platform& platform_;
  QTextEdit* eText_ = nullptr;
  QLabel* sLT_ = nullptr;
};
