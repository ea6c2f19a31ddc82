// SPDX-License-Identifier: MIT
// Start-up and shutdown of the main window, and the window's side of the settings file.
#include <QSplitter>
#include <QStackedWidget>

#include "core/macros/TagFile.h"
#include "core/settings/Profile.h"
#include "core/text/CodePage.h"
#include "core/text/Errors.h"
#include "core/text/FileIo.h"
#include "core/text/Lines.h"
#include "core/text/TextFile.h"
#include "gui/Mainform.h"
#include "gui/common/UnsavedWork.h"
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
    // line is shown by the table, which follows the store, and costs no settings.
    tagPanel_->LoadTags(path, notes);
    if (notes.Any()) ShowError(notes.Message(path));
  };
  return ReadProfile(state_.locations.ProfileFolder(), state_.config, load);
}

void Tmainform::SetDefaultSettings() {
  SetDefaultFields(state_.config);
  const std::string text = state_.locations.SampleFolder() + "text.txt";
  if (IsRegularFile(text)) {
    state_.config.TextFileName = text;
    LoadTemplateFile(text);
  }
  const std::string tags = state_.locations.SampleFolder() + "tags.tag";
  if (IsRegularFile(tags)) {
    state_.config.TagFileName = tags;
    LoadSampleTags(tags);
  }
}

void Tmainform::SaveProfile() { WriteProfile(state_.locations.ProfileFolder(), state_.config); }

bool Tmainform::OpenTemplate(const std::string& path) {
  // "text.html" goes with "text.tag" beside it; without one the tags stay, unless they are
  // the sample's, which belong to the sample's template alone.
  const fs::path tags = fs::path(path).replace_extension(".tag");
  const bool ownTags = tags != fs::path(path) && IsRegularFile(tags.string());
  const bool sample = sampleTags_ && !state_.project.TagsModified();
  if (!MayReplace(state_, platform_, *this, ownTags ? kBothParts : kTemplatePart)) return false;
  if (!Step([&] { LoadTemplateFile(path); })) return false;
  if (ownTags) {
    Step([&] {
      TagFileNotes notes;
      tagPanel_->LoadTags(tags.string(), notes);
      sampleTags_ = false;
      if (notes.Any()) ShowError(notes.Message(tags.string()));
    });
  } else if (sample) {
    state_.project.EditTags()->Clear();
    state_.project.MarkTagsSaved({}, std::nullopt);
    sampleTags_ = false;
  }
  return true;
}

void Tmainform::LoadSampleTags(const std::string& path) {
  TagFileNotes notes;
  tagPanel_->LoadTags(path, notes);
  sampleTags_ = true;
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
  Step([this] { tagPanel_->eTemplatesClick(); });
  ShowPage(Page::Workspace);
  tagPanel_->EnableCommands();
  Step([this] { LoadDictionary(); });
  OfferKeptWork();
}

void Tmainform::LoadBuiltInSample() {
  state_.project.EditTags()->Clear();
  // The sample's macros use "$" whatever the delimiter setting is.
  SetTemplateText(
      std::string("<h1>Качественное Размножение $h1</h1>\r\n"
                  "<p>Программа <b>Scriptorix</b> $1 для $2 $3.</p>"));
  {
    ProjectModel::TagsEdit tags = state_.project.EditTags();
    tags->AddTag("h1", std::string("Статей&Текстов"), 0);
    tags->AddTag("1", std::string("сделана&создана&предназначена"), 0);
    tags->AddTag("2", std::string("размножения&генерации"), 0);
    tags->AddTag("3", std::string("текста&статей&информационных материалов"), 0);
  }
  // The program's own sample: nothing of the user's to lose.
  state_.project.SetTemplateModified(false);
  state_.project.SetTagsUnmodified();
  sampleTags_ = true;
}

// Unsaved work a system end left: the template's text, the tags and the files they belong to.
namespace {
const char* const kKeptTemplate = "template.txt";
const char* const kKeptTags = "tags.tag";
const char* const kKeptNames = "files.txt";
}  // namespace

bool Tmainform::KeepUnsavedWork() {
  const ProjectModel& p = state_.project;
  if (!p.TemplateModified() && !p.TagsModified()) return false;
  const fs::path folder = state_.locations.UnsavedFolder();
  fs::create_directories(folder);
  // UTF-8 keeps whatever the text holds; the names say where the work belongs.
  const TextForm form = NewFileForm(TextEncoding::Utf8);
  if (p.TemplateModified()) WriteTextFile(folder / kKeptTemplate, p.TemplateText(), form);
  if (p.TagsModified()) WriteTagFile(folder / kKeptTags, p.Tags().Lines(), form);
  WriteFileAtomic((folder / kKeptNames).string(), p.TemplateFile() + "\r\n" + p.TagFile() + "\r\n");
  return true;
}

void Tmainform::OfferKeptWork() {
  const fs::path folder = state_.locations.UnsavedFolder();
  const bool text = IsRegularFile((folder / kKeptTemplate).string());
  const bool tags = IsRegularFile((folder / kKeptTags).string());
  if (!text && !tags) return;
  Step([&] {
    if (platform_.questions.AskToRestore(QStringLiteral(
            "При прошлом завершении работы остались несохранённые изменения шаблона или меток. Восстановить их?"))) {
      std::vector<std::string> names;
      if (IsRegularFile((folder / kKeptNames).string())) names = SplitLines(ReadFileBytes(folder / kKeptNames));
      names.resize(2);
      if (text) {
        SetTemplateText(ReadTextFile(folder / kKeptTemplate).text);
        state_.project.MarkTemplateSaved(names[0], std::nullopt);
        state_.project.SetTemplateModified(true);
      }
      if (tags) {
        state_.project.EditTags()->SetLines(ReadTagFile(folder / kKeptTags));
        state_.project.MarkTagsSaved(names[1], std::nullopt);
        state_.project.SetTagsModified();
        sampleTags_ = false;
      }
    }
  });
  // Offered once: taken, it is the window's again; refused, it is given up.
  DropKeptWork();
}

void Tmainform::DropKeptWork() {
  const fs::path folder = state_.locations.UnsavedFolder();
  std::error_code ec;
  for (const char* name : {kKeptTemplate, kKeptTags, kKeptNames}) fs::remove(folder / name, ec);
}

void Tmainform::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  state_.config.Maximized = isMaximized() ? 1 : 0;
  state_.config.KeyColumnWidth = tagPanel_->KeyColumnWidth();
  // The program ends even when the settings cannot be written; the user is told.
  Step([this] { SaveProfile(); });
  // Closed by the user, who was asked: what a session's save kept is no longer wanted.
  if (!endedBySystem_) DropKeptWork();
  // The dictionary goes with the window's state, unsaved: its page saves after every change.
}
