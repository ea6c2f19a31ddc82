#pragma once
// What the pages ask of each other, answered by the main window. Texts are Windows-1251.

#include <string>
#include <string_view>

class Workspace {
 public:
  virtual ~Workspace() = default;

  // The editor's text as a run reads it: every line followed by CR LF.
  virtual std::string TemplateText() const = 0;
  // Replaces the editor's whole text (lines split at CR LF, CR or LF); formatting is dropped.
  virtual void SetTemplateText(std::string_view text) = 0;
  // Loads a template file (Rich Text Format or plain text) as the editor's load command does.
  // Throws AppError when it cannot be read.
  virtual void LoadTemplateFile(const std::string& path) = 0;
  virtual void HighlightMacros() = 0;
  // Shows the tag store again; throws AppError when its first line is not a tag line.
  virtual void RefreshTagGrid() = 0;
  virtual void eTemplatesClick() = 0;
  // Brings a page of `Pages` forward: 0 workspace, 1 progress, 2 options.
  virtual void ShowPage(int index) = 0;
  // A modal error box with a UTF-8 message.
  virtual void ShowError(const std::string& message) = 0;
};
