// SPDX-License-Identifier: MIT
#include "gui/common/ProjectModel.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <utility>

#include "core/macros/TagFile.h"
#include "gui/common/EditorText.h"

namespace {
// A long text comes in in pieces of about this size, each ending at a line break; a piece
// takes some 40 ms, so the window answers between them.
constexpr size_t kPiece = size_t{256} << 10;

// Where the piece of `text` from `from` on ends: just past the first line break after
// kPiece bytes, or at the end.
size_t PieceEnd(std::string_view text, size_t from) {
  if (text.size() - from <= kPiece) return text.size();
  size_t at = text.find_first_of("\r\n", from + kPiece);
  if (at == std::string_view::npos) return text.size();
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
  return at + 1;
}
}  // namespace

ProjectModel::ProjectModel(TmyConfig& config, QObject* parent)
    : QObject(parent), config_(config), document_(new QTextDocument(this)), loader_(new QTimer(this)) {
  loader_->setInterval(0);  // a piece each time the event loop has nothing else to do
  connect(loader_, &QTimer::timeout, this, &ProjectModel::TakeNextPiece);
  connect(document_, &QTextDocument::contentsChanged, this, &ProjectModel::TemplateChanged);
  connect(document_, &QTextDocument::modificationChanged, this, &ProjectModel::FilesChanged);
}

std::string ProjectModel::TemplateText() const {
  std::string text = editor_text::DocumentText(document_->toRawText());
  // The rest reads as the document will hold it; the part shown cannot change meanwhile.
  if (TemplateLoading()) text += editor_text::CrLfLines(std::string_view(pending_).substr(pendingAt_));
  return text;
}

void ProjectModel::SetTemplateText(std::string_view text) {
  StopLoading();
  // Setting the same text again is no change to save.
  // CrLfLines never shortens a text: a shorter current text differs without the copy, which
  // for a file of megabytes is a pass of its own.
  bool changed = document_->isModified();
  if (!changed) {
    const std::string current = TemplateText();
    changed = current.size() < text.size() || current != editor_text::CrLfLines(text);
  }
  emit TemplateAboutToBeReplaced();
  const size_t first = text.size() <= kTakenAtOnce ? text.size() : PieceEnd(text, 0);
  document_->setPlainText(editor_text::FromTextLines(text.substr(0, first)));
  document_->setModified(changed);
  emit TemplateReplaced();
  if (first == text.size()) return;
  pending_.assign(text.substr(first));
  pendingAt_ = 0;
  document_->setUndoRedoEnabled(false);  // loading is not an edit to undo
  loader_->start();
  emit TemplateLoadingChanged(true);
}

void ProjectModel::FinishLoading() {
  while (TemplateLoading()) TakeNextPiece();
}

void ProjectModel::TakeNextPiece() {
  if (!TemplateLoading()) return StopLoading();
  const size_t end = PieceEnd(pending_, pendingAt_);
  const std::string_view piece = std::string_view(pending_).substr(pendingAt_, end - pendingAt_);
  // The line break that ended the previous piece was left out of it; it comes in front.
  const bool modified = document_->isModified();
  QTextCursor c(document_);
  c.movePosition(QTextCursor::End);
  c.setCharFormat(QTextCharFormat());
  c.insertText(QChar(u'\n') + editor_text::FromTextLines(piece));
  document_->setModified(modified);  // still the text that was set, not an edit
  pendingAt_ = end;
  if (!TemplateLoading()) StopLoading();
}

void ProjectModel::StopLoading() {
  if (!loader_->isActive() && pending_.empty()) return;
  loader_->stop();
  pending_ = std::string();
  pendingAt_ = 0;
  document_->setUndoRedoEnabled(true);
  emit TemplateLoadingChanged(false);
}

void ProjectModel::MarkTemplateSaved(std::string path, std::optional<TextForm> form) {
  config_.TextFileName = std::move(path);
  templateForm_ = form;
  document_->setModified(false);
  emit FilesChanged();
}

bool ProjectModel::TemplateModified() const { return document_->isModified(); }

void ProjectModel::SetTemplateModified(bool modified) { document_->setModified(modified); }

TextLoss ProjectModel::SaveTemplate(const std::string& path, TextForm newForm) {
  const TextForm form = templateForm_.value_or(newForm);
  TextLoss loss;
  WriteTextFile(path, TemplateText(), form, &loss);
  MarkTemplateSaved(path, form);
  return loss;
}

TextLoss ProjectModel::SaveTags(const std::string& path, TextForm newForm) {
  const TextForm form = tagsForm_.value_or(newForm);
  TextLoss loss;
  WriteTagFile(path, tags_.Lines(), form, &loss);
  MarkTagsSaved(path, form);
  return loss;
}

void ProjectModel::SetTagsUnmodified() {
  if (!std::exchange(tagsModified_, false)) return;
  emit FilesChanged();
}

void ProjectModel::ReplaceTags(std::vector<std::string> lines) {
  EditTags()->SetLines(std::move(lines));
  emit TagsReplaced();
}

void ProjectModel::SetTagsModified() {
  if (std::exchange(tagsModified_, true)) return;
  emit FilesChanged();
}

void ProjectModel::TagsEdited(const std::vector<std::string>& before) {
  if (tags_.Lines() == before) return;
  const bool wasModified = std::exchange(tagsModified_, true);
  emit TagsChanged();
  if (!wasModified) emit FilesChanged();
}

void ProjectModel::MarkTagsSaved(std::string path, std::optional<TextForm> form) {
  config_.TagFileName = std::move(path);
  tagsForm_ = form;
  tagsModified_ = false;
  emit FilesChanged();
}

void ProjectModel::SelectTag(int index) {
  selectedTag_ = index;
  emit TagChosen();
}
