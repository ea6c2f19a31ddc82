// SPDX-License-Identifier: MIT
// Start-up and shutdown of the main window, and the window's side of the settings file.
#include <QSplitter>
#include <QStackedWidget>

#include "core/macros/TagFile.h"
#include "core/settings/Profile.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "gui/Mainform.h"
#include "gui/dictionary/DictionaryPage.h"
#include "gui/editor/TemplateEditor.h"
#include "gui/tags/TagPanel.h"

bool Tmainform::LoadProfile() {
  auto load = [this](ProfileFile which, const std::string& path) {
    if (which == ProfileFile::Text) {
      LoadTemplateFile(path);
      return;
    }
    TagFileNotes notes;
    // A file that is no tag file is rejected here and ends the reading. A malformed later
    // line is left to the refresh after the last setting, so it costs no settings.
    state_.tags.SetLines(tagPanel_->LoadTagLines(path, notes));
    if (notes.Any()) ShowError(notes.Message(path));
  };
  if (!ReadProfile(state_.locations.ProfileFolder(), state_.config, load)) return false;
  HighlightMacros();
  RefreshTagGrid();
  return true;
}

void Tmainform::SetDefaultSettings() {
  SetDefaultFields(state_.config);
  const std::string text = state_.locations.SampleFolder() + "text.txt";
  if (IsRegularFile(text)) {
    state_.config.TextFileName = text;
    LoadTemplateFile(text);
    HighlightMacros();
  }
  const std::string tags = state_.locations.SampleFolder() + "tags.tag";
  if (IsRegularFile(tags)) {
    state_.config.TagFileName = tags;
    LoadSampleTags(tags);
  }
}

void Tmainform::SaveProfile() { WriteProfile(state_.locations.ProfileFolder(), state_.config); }

void Tmainform::OpenTemplate(const std::string& path) {
  if (!Step([&] { LoadTemplateFile(path); })) return;
  state_.config.TextFileName = path;
  HighlightMacros();
}

void Tmainform::LoadSampleTags(const std::string& path) {
  TagFileNotes notes;
  state_.tags.SetLines(tagPanel_->LoadTagLines(path, notes));
  RefreshTagGrid();
  if (notes.Any()) ShowError(notes.Message(path));
}

// Fills in the dictionary; a missing base.dic leaves it empty.
void Tmainform::LoadDictionary() {
  try {
    dictionaryPage_->LoadDictionary();
  } catch (const AppError& e) {
    const std::optional<fs::path>& unread = state_.dictionary.UnreadFile();
    if (!unread) throw;
    throw AppError(std::string(e.what()) + "\nФайл не будет перезаписан: перед первым сохранением словаря он будет " +
                   "переименован в " + QuotePath(TudDictionary::DamagedCopyName(*unread)) + ".");
  }
}

void Tmainform::StartUp() {
  // Each step shows its own error and the next one runs all the same, so the window always
  // opens with its commands enabled. A profile that fails half-way is not replaced by the
  // defaults.
  // Saves killed half-way left their temporary files; a save in progress keeps its own.
  for (const auto& [folder, name] : state_.locations.SavedFiles()) RemoveLeftoverTemporaryFiles(folder, name);
  // An installed program's first start: its folders and the sample project the defaults load.
  Step([this] { state_.locations.Prepare(); });
  Step([this] {
    bool read = false;
    try {
      read = LoadProfile();
    } catch (const NotAProfileError& e) {
      ShowError(e.what());  // said once: the defaults are written back at close
    }
    if (!read) SetDefaultSettings();
  });
  Step([this] {
    // The splitter keeps the panel's width as its preferred size for the first layout; the
    // panel itself takes the width now, as the window is not laid out before it is shown.
    const int w = state_.config.TagPanelWidth;
    split_->setSizes({std::max(1, split_->width() - w - split_->handleWidth()), w});
    tagPanel_->resize(w, tagPanel_->height());
    SplitMoved();
  });
  Step([this] { tagPanel_->SetKeyColumnWidth(state_.config.KeyColumnWidth); });
  if (state_.config.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  if (state_.config.TextFileName.empty() && state_.config.TagFileName.empty()) Step([this] { LoadBuiltInSample(); });
  Step([this] { RefreshTagGrid(); });
  Step([this] { eTemplatesClick(); });
  ShowPage(Page::Workspace);
  tagPanel_->EnableCommands();
  Step([this] { LoadDictionary(); });
}

void Tmainform::LoadBuiltInSample() {
  state_.tags.Clear();
  // The sample's macros use "$" whatever the delimiter setting is.
  SetTemplateText(std::string("<h1>Качественное Размножение $h1</h1>\r\n"
                    "<p>Программа <b>Scriptorix</b> $1 для $2 $3.</p>"));
  state_.tags.AddTag("h1", std::string("Статей&Текстов"), 0);
  state_.tags.AddTag("1", std::string("сделана&создана&предназначена"), 0);
  state_.tags.AddTag("2", std::string("размножения&генерации"), 0);
  state_.tags.AddTag("3", std::string("текста&статей&информационных материалов"), 0);
  HighlightMacros();
}

void Tmainform::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  state_.config.Maximized = isMaximized() ? 1 : 0;
  state_.config.KeyColumnWidth = tagPanel_->KeyColumnWidth();
  // The program ends even when the settings cannot be written; the user is told.
  Step([this] { SaveProfile(); });
  // The dictionary goes with the window's state, unsaved: its page saves after every change.
}
