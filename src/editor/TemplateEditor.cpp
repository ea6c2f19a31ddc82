/*
 * Builds the template editor's toolbar, text box and status label, and converts the text between
 * the editor's Unicode lines and Windows-1251 bytes. SetText and LoadFile bring bytes in, and Text
 * takes them out with CR LF line ends. The toolbar buttons only raise signals, so other parts of
 * the window do the work.
 */
#include "editor/TemplateEditor.h"

#include <QLabel>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "text/FileIo.h"
#include "text/Lines.h"

TemplateEditor::TemplateEditor(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("GroupBox2"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  auto addText = [&](const char* name, const QString& caption) {
    auto* b = new QToolButton(toolbar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    toolbar->addWidget(b);
    return b;
  };
  // Each click is passed on as the editor's own signal, so the buttons stay private to this
  // widget.
  connect(addText("bGetTags", QStringLiteral("Собрать Метки")), &QToolButton::clicked, this,
          &TemplateEditor::bGetTagsClicked);
  connect(addText("bGetSyns", QStringLiteral("Найти Синонимы")), &QToolButton::clicked, this,
          &TemplateEditor::bGetSynsClicked);
  connect(addText("bOptions", QStringLiteral("Настройки..")), &QToolButton::clicked, this,
          &TemplateEditor::bOptionsClicked);
  layout->addWidget(toolbar);
  eText_ = new QTextEdit(this);
  eText_->setObjectName(QStringLiteral("eText"));
  eText_->setAcceptRichText(false);
  layout->addWidget(eText_, 1);
  sLT_ = new QLabel(QStringLiteral("*"), this);
  sLT_->setObjectName(QStringLiteral("sLT"));
  layout->addWidget(sLT_);
  // Must come after eText_ is created, because SetText writes straight into it.
  SetText(W("<h1>Качественное Размножение $h1</h1>\r\n<p>Программа Scriptorix $1 для размножения $2.</p>"));
}

std::string TemplateEditor::Text() const {
  QString plain = eText_->toPlainText();
  if (plain.isEmpty()) return {};
  std::string text = To1251(plain);
  std::vector<std::string> lines;
  size_t start = 0;
  // Running i up to text.size() itself closes the last line, which has no newline after it: "a\nb"
  // gives "a" and "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return JoinLinesCrLf(lines);
}

void TemplateEditor::SetText(std::string_view text) {
  std::vector<std::string> lines = SplitLines(text);
  std::string joined;
  // The newline goes between lines and not after the last, which would show as an extra empty
  // line.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  eText_->setPlainText(QFrom1251(joined));
}

void TemplateEditor::LoadFile(const std::string& path) { SetText(ReadFileBytes(path)); }

void TemplateEditor::HighlightMacros() {}
