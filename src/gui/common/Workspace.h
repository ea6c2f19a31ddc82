// SPDX-License-Identifier: MIT
#pragma once
// What the pages ask of each other, answered by the main window. Texts are UTF-8.

#include <string>
#include <string_view>

// The pages of the window's stack `Pages`, in their order there.
enum class Page { Workspace = 0, Progress = 1, Options = 2 };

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
  // Brings a page of `Pages` forward.
  virtual void ShowPage(Page page) = 0;
  // A modal error box with a UTF-8 message.
  virtual void ShowError(const std::string& message) = 0;
};
