// SPDX-License-Identifier: MIT
#include "gui/tags/PossibleTextsLabel.h"

#include <QTimer>
#include <exception>

#include "core/generator/RunRequest.h"

// Keeps a caption of text counts in step with the project. Signals from the project only restart a
// one-shot timer, and its timeout runs Update, which counts and sets caption and tooltip. A tag
// change also drops the cached shape_, while template and option changes keep it. The constructor
// starts no count, so "…" stays until the first signal or a direct Update.
PossibleTextsLabel::PossibleTextsLabel(AppState& state, QWidget* parent)
    : QLabel(parent), state_(state), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("sPossible"));
  setContentsMargins(8, 2, 8, 2);
  setText(QStringLiteral("Возможных текстов: …"));
  timer_->setSingleShot(true);
  timer_->setInterval(kDelayMs);
  connect(timer_, &QTimer::timeout, this, &PossibleTextsLabel::Update);
  connect(&state_.project, &ProjectModel::TemplateChanged, this, &PossibleTextsLabel::TemplateChanged);
  connect(&state_.project, &ProjectModel::TagsChanged, this, &PossibleTextsLabel::TagsChanged);
  connect(&state_.project, &ProjectModel::OptionsChanged, this, &PossibleTextsLabel::TemplateChanged);
}

// Starting a running timer begins its interval anew: changes at 0 and 200 ms give one count, at
// 500 ms.
void PossibleTextsLabel::TemplateChanged() { timer_->start(); }

void PossibleTextsLabel::TagsChanged() {
  shape_.reset();
  timer_->start();
}

void PossibleTextsLabel::Update() {
  // A direct call also cancels the pending count, which would only repeat this one.
  timer_->stop();
  try {
    // If ShapeOf throws, shape_ stays empty and the next Update tries again.
    if (!shape_) shape_ = ShapeOf(state_.project.Tags(), state_.locations.VariantsFolder());
    const PossibleTexts count =
        CountPossibleTexts(state_.project.TemplateText(), state_.config.Delimiter, state_.project.Tags(), *shape_);
    QString number = QString::fromStdString(count.Text());
    number.replace(QLatin1Char('~'), QStringLiteral("≈"));
    // What Размножить would write of them: the longest list's length, or the texts asked for.
    const int written = TextsToWrite(RunSettingsOf(state_.config), count, shape_->textCount);
    setText(QStringLiteral("Возможных текстов: %1, будет написано: %2").arg(number).arg(written));
    // An exact count sets an empty tooltip, which also clears an earlier error message.
    setToolTip(count.exact ? QString() : QStringLiteral("Больше 10^15: показан порядок числа"));
  } catch (const std::exception& e) {
    // A tag line or a variants file the run would stop at: the run's own message.
    setText(QStringLiteral("Возможных текстов: —"));
    setToolTip(QString::fromStdString(e.what()));
  }
}
