// SPDX-License-Identifier: MIT
#pragma once
#include <QLabel>
#include <optional>

#include "core/generator/PossibleTexts.h"
#include "gui/common/AppState.h"

class QTimer;

// "Возможных текстов: X, будет написано: N" under the tag table: how many different texts the
// template and the tags can make, and how many a run of the current options writes. It is
// counted a moment after the last change, so typing never waits for it; the variants files
// are read again only when the tags change.
class PossibleTextsLabel : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 300;

  // Follows the project's template and tags.
  PossibleTextsLabel(AppState& state, QWidget* parent = nullptr);

  void TemplateChanged();
  void TagsChanged();
  // Counts now (what the timer runs).
  void Update();

 private:
  AppState& state_;
  QTimer* timer_;
  std::optional<ListShape> shape_;  // the lists' lengths while the tags stay as they are
};
