// SPDX-License-Identifier: MIT
#pragma once
#include <QAbstractSpinBox>
#include <QWidget>
#include <cstdint>

#include "gui/common/AppState.h"
#include "gui/common/Workspace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// A number field with up and down buttons and no bounds. Only digits, signs and decimal
// separators can be typed; a text that is not an integer reads as 0.
class NumberField : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit NumberField(QWidget* parent = nullptr);
  int32_t Value() const;
  void SetValue(int32_t value);
  void SetText(const QString& text);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
};

// The options page (TabSheet3): shows the settings record and applies the user's changes.
class OptionsPage : public QWidget {
  Q_OBJECT
 public:
  OptionsPage(AppState& state, Workspace& workspace, QWidget* parent = nullptr);
  // Copies the record into the controls.
  void ShowOptions();
  // Copies the controls into the record, rewriting the delimiter throughout the template.
  void ApplyOptions();

 public slots:
  void bOptionsClick();
  void bApplyOptionsClick();
  void bCancelOptionsClick();

 private:
  AppState& state_;
  Workspace& ws_;
  QComboBox* delBox_ = nullptr;
  QCheckBox* bHighlight_ = nullptr;
  QCheckBox* bSaveOne_ = nullptr;
  QCheckBox* bClearFiles_ = nullptr;
  QCheckBox* bOneLine_ = nullptr;
  QComboBox* encodingBox_ = nullptr;
  QCheckBox* bSetHTML_ = nullptr;
  QCheckBox* bUnikCheck_ = nullptr;
  NumberField* eUnikVal_ = nullptr;
  QCheckBox* bCheckLemma_ = nullptr;
  QCheckBox* bUnikAll_ = nullptr;
  QCheckBox* bSynMorph_ = nullptr;
  QLabel* lArticlesFolder_ = nullptr;
  QSpinBox* eTexts_ = nullptr;  // how many texts a run writes; 0: the longest list's length
  QCheckBox* bNoRepeats_ = nullptr;
};
