// SPDX-License-Identifier: MIT
#pragma once
#include <QDialog>

#include "gui/common/AppState.h"
#include "gui/common/Workspace.h"

class QLabel;
class QPushButton;
class QTextEdit;

// "Пример текста": one text made from the template and the tags as Размножить would make it
// from the window's generator as it stands (PreviewText), each macro's variant marked; "Ещё"
// shows the run's next text. Nothing is written and the generator is left as it is, so text n
// here is text n of the next run while the project and the options stay the same.
class TextPreview : public QDialog {
  Q_OBJECT
 public:
  TextPreview(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

  // Shows text n (counted from 0) of the run; past the run's last text, its first.
  void ShowText(int n);
  // The next text, after the last the first again.
  void bMoreClick();
  int Number() const { return n_; }
  // The text shown, its lines ending in LF.
  QString Shown() const;

  // The background of the variants in the text.
  static QColor VariantColour() { return QColor(255, 222, 120); }

 private:
  AppState& state_;
  Workspace& ws_;
  QLabel* sPreviewNumber_ = nullptr;
  QTextEdit* ePreview_ = nullptr;
  QPushButton* bMore_ = nullptr;
  int n_ = 0;
  int count_ = 0;
};
