// SPDX-License-Identifier: MIT
#pragma once
// What the pages ask of the window: navigation and messages. The template and the tags are
// the project's (ProjectModel), which every view follows. Texts are UTF-8.

#include <string>

// The pages of the window's stack `Pages`, in their order there.
enum class Page { Workspace = 0, Progress = 1, Options = 2 };

class Workspace {
 public:
  virtual ~Workspace() = default;

  // Brings a page of `Pages` forward.
  virtual void ShowPage(Page page) = 0;
  // A modal error box with a UTF-8 message.
  virtual void ShowError(const std::string& message) = 0;
};
