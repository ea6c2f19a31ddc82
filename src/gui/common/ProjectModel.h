// SPDX-License-Identifier: MIT
#pragma once
// The project the window edits: the template, the tag store, the files they came from and
// whether each changed since. The views follow its signals, so none is refreshed by hand.

#include <QObject>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/macros/TagStore.h"
#include "core/settings/Config.h"
#include "core/text/TextFile.h"

class QTextDocument;
class QTimer;

class ProjectModel : public QObject {
  Q_OBJECT
 public:
  // The file names live in `config`, which the profile reads and writes.
  explicit ProjectModel(TmyConfig& config, QObject* parent = nullptr);

  // ---- The template: the document the editor shows.
  QTextDocument* Document() const { return document_; }
  // Every line followed by CR LF, in Windows-1251; "" for an empty text. The whole text, also
  // while a long one is still coming in.
  std::string TemplateText() const;
  // Replaces the whole text (lines split at CR LF, CR or LF); formatting is dropped. A text
  // of more than kTakenAtOnce bytes shows its beginning at once and takes the rest in pieces
  // from the event loop, so the window stays responsive; until the last piece the document
  // is without undo and the editor read-only. The replacement counts as a change.
  void SetTemplateText(std::string_view text);
  static constexpr size_t kTakenAtOnce = size_t{2} << 20;
  bool TemplateLoading() const { return pendingAt_ < pending_.size(); }
  // Takes the rest of a long text in now.
  void FinishLoading();

  const std::string& TemplateFile() const { return config_.TextFileName; }
  const std::optional<TextForm>& TemplateForm() const { return templateForm_; }
  void SetTemplateForm(std::optional<TextForm> form) { templateForm_ = form; }
  // The template now is what `path` holds (empty: no file), in `form`.
  void MarkTemplateSaved(std::string path, std::optional<TextForm> form);
  bool TemplateModified() const;
  void SetTemplateModified(bool modified);
  // Writes the template to `path` in its form (a new file: `newForm`) and marks it saved;
  // gives what a Windows-1251 file could not hold. Throws AppError.
  TextLoss SaveTemplate(const std::string& path, TextForm newForm);

  // ---- The tags.
  const TagStore& Tags() const { return tags_; }
  // A change of the store: the views are told once the edit goes out of scope (at the end of
  // the statement for `EditTags()->AddTag(...)`), and only when the lines changed.
  class TagsEdit {
   public:
    explicit TagsEdit(ProjectModel& model) : model_(model), before_(model.tags_.Lines()) {}
    TagsEdit(const TagsEdit&) = delete;
    TagsEdit& operator=(const TagsEdit&) = delete;
    ~TagsEdit() { model_.TagsEdited(before_); }
    TagStore* operator->() { return &model_.tags_; }
    TagStore& operator*() { return model_.tags_; }

   private:
    ProjectModel& model_;
    std::vector<std::string> before_;
  };
  TagsEdit EditTags() { return TagsEdit(*this); }
  // A new table, not an edit of the old one: the views start again at its first tag.
  void ReplaceTags(std::vector<std::string> lines);

  const std::string& TagFile() const { return config_.TagFileName; }
  const std::optional<TextForm>& TagsForm() const { return tagsForm_; }
  void SetTagsForm(std::optional<TextForm> form) { tagsForm_ = form; }
  // The store now is what `path` holds (empty: no file), in `form`.
  void MarkTagsSaved(std::string path, std::optional<TextForm> form);
  bool TagsModified() const { return tagsModified_; }
  // The store as it is counts as saved where it came from (a sample, a refused file).
  void SetTagsUnmodified();
  // The store holds work no file has: a question before it is lost.
  void SetTagsModified();
  // Writes the store to `path` in its form (a new file: `newForm`) and marks it saved; gives
  // what a Windows-1251 file could not hold. Throws AppError.
  TextLoss SaveTags(const std::string& path, TextForm newForm);

  // SelectedTag: the tag last loaded into the tag panel's fields, -1 for none. Choosing it
  // again is told again: the editor's pass runs at each choice.
  int SelectedTag() const { return selectedTag_; }
  void SelectTag(int index);
  // The options changed (the delimiter, highlighting): the views that read them follow.
  void SettingsChanged() { emit OptionsChanged(); }

 signals:
  // Before and after the whole text is replaced (the editor keeps its marks and caret right).
  void TemplateAboutToBeReplaced();
  void TemplateReplaced();
  // The text changed: typed, pasted, loaded or replaced.
  void TemplateChanged();
  void TemplateLoadingChanged(bool loading);
  void TagsChanged();
  void TagsReplaced();
  void TagChosen();
  void OptionsChanged();
  // A file name, a form or an unsaved mark changed: the caption and the status line follow.
  void FilesChanged();

 private:
  friend class TagsEdit;
  void TagsEdited(const std::vector<std::string>& before);
  void TakeNextPiece();
  void StopLoading();

  TmyConfig& config_;
  QTextDocument* document_;
  TagStore tags_;
  std::optional<TextForm> templateForm_, tagsForm_;
  bool tagsModified_ = false;
  int selectedTag_ = -1;
  // The part of a long text still to come, from pendingAt_ on, and what brings it in.
  std::string pending_;
  size_t pendingAt_ = 0;
  QTimer* loader_;
};
