// SPDX-License-Identifier: MIT
#include "gui/editor/TextPreview.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "core/generator/RunRequest.h"
#include "gui/common/FixedColours.h"
#include "gui/common/QtText.h"

namespace {
// A piece of the run's text as the document takes it: CR LF is one line break there.
QString Piece(std::string_view bytes) {
  QString s = QFromText(bytes);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
}  // namespace

TextPreview::TextPreview(AppState& state, Workspace& workspace, QWidget* parent)
    : QDialog(parent), state_(state), ws_(workspace) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(QStringLiteral("Пример текста"));
  auto* layout = new QVBoxLayout(this);
  sPreviewNumber_ = new QLabel(this);
  sPreviewNumber_->setObjectName(QStringLiteral("sPreviewNumber"));
  sPreviewNumber_->setWordWrap(true);  // a message of the run may be long
  layout->addWidget(sPreviewNumber_);
  ePreview_ = new QTextEdit(this);
  ePreview_->setObjectName(QStringLiteral("ePreview"));
  ePreview_->setAccessibleName(QStringLiteral("Пример текста"));
  ePreview_->setReadOnly(true);
  ePreview_->setAcceptRichText(false);
  FixLightBackground(ePreview_, QColor(255, 255, 255));  // the variants' colour must read on it
  layout->addWidget(ePreview_, 1);
  auto* buttons = new QHBoxLayout;
  auto* legend = new QLabel(QStringLiteral("Выделены варианты макросов"), this);
  legend->setObjectName(QStringLiteral("sPreviewLegend"));
  buttons->addWidget(legend, 1);
  bMore_ = new QPushButton(QStringLiteral("Ещё"), this);
  bMore_->setObjectName(QStringLiteral("bMore"));
  bMore_->setToolTip(QStringLiteral("Следующий текст того же размножения"));
  buttons->addWidget(bMore_);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("bClosePreview"));
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(bMore_, &QPushButton::clicked, this, &TextPreview::bMoreClick);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(560, 420);
  // Shown, the preview follows the project and the options; typing never waits for it.
  follow_ = new QTimer(this);
  follow_->setSingleShot(true);
  follow_->setInterval(kDelayMs);
  connect(follow_, &QTimer::timeout, this, [this] {
    if (isVisible()) ShowText(n_, false);
  });
  for (auto changed : {&ProjectModel::TemplateChanged, &ProjectModel::TagsChanged, &ProjectModel::OptionsChanged})
    connect(&state_.project, changed, follow_, qOverload<>(&QTimer::start));
}

void TextPreview::ShowText(int n, bool tell) {
  follow_->stop();
  ePreview_->clear();
  SampleText sample;
  try {
    RunRequest request =
        MakeRunRequest(state_.config, RunInputs{.templ = state_.project.TemplateText(), .tags = state_.project.Tags()},
                       state_.locations, state_.rng);
    sample = PreviewText(request, n);
    if (sample.count > 0 && n >= sample.count) sample = PreviewText(std::move(request), n = 0);
  } catch (const std::exception& e) {
    // A tag line or a variants file the run would stop at: the run's own message.
    count_ = 0;
    bMore_->setEnabled(false);
    if (tell) {
      sPreviewNumber_->setText(QStringLiteral("Текст не составить"));
      ws_.ShowError(e.what());
    } else {
      sPreviewNumber_->setText(QStringLiteral("Текст не составить: ") + QString::fromStdString(e.what()));
    }
    return;
  }
  n_ = n;
  count_ = sample.count;
  bMore_->setEnabled(count_ > 1);
  if (count_ == 0) {
    sPreviewNumber_->setText(QStringLiteral("Размножить не напишет ни одного текста"));
    return;
  }
  sPreviewNumber_->setText(QStringLiteral("Текст %1 из %2").arg(n_ + 1).arg(count_));
  QTextCursor c(ePreview_->document());
  QTextCharFormat plain, variant;
  variant.setBackground(VariantColour());
  const std::string_view text(sample.text);
  size_t at = 0;
  for (const FillSpan& span : sample.spans) {
    c.insertText(Piece(text.substr(at, span.begin - at)), plain);
    c.insertText(Piece(text.substr(span.begin, span.end - span.begin)), variant);
    at = span.end;
  }
  c.insertText(Piece(text.substr(at)), plain);
  ePreview_->moveCursor(QTextCursor::Start);
}

void TextPreview::bMoreClick() { ShowText(count_ > 0 ? (n_ + 1) % count_ : 0); }

QString TextPreview::Shown() const { return ePreview_->toPlainText(); }
