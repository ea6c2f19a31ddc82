// SPDX-License-Identifier: MIT
#pragma once
// The main window: owns the long-lived state, assembles the pages and wires them together.

#include <QWidget>
#include <functional>
#include <memory>

#include "gui/common/AppState.h"
#include "gui/common/Platform.h"
#include "gui/common/Workspace.h"

class QLabel;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class TemplateEditor;
class TagPanel;
class ComparePage;
class DictionaryPage;
class ProgressPage;
class OptionsPage;

class Tmainform : public QWidget, public Workspace {
  Q_OBJECT
 public:
  // The constructor runs FormCreate. `locations` says where the program's files live; a bare
  // folder keeps every file in it, as a portable program does.
  Tmainform(Platform platform, Locations locations, QWidget* parent = nullptr);
  Tmainform(Platform platform, std::string programDir, QWidget* parent = nullptr);
  ~Tmainform() override;

  AppState& State() { return state_; }
  const QUrl& BannerUrl() const { return bannerUrl_; }

  ProjectModel& Project() { return state_.project; }
  // The project's template (ProjectModel), for the window's own steps and its tests.
  std::string TemplateText() const { return state_.project.TemplateText(); }
  void SetTemplateText(std::string_view text) { state_.project.SetTemplateText(text); }
  // Loads a template file as the editor's load command does. Throws AppError.
  void LoadTemplateFile(const std::string& path);

  // Workspace
  void ShowPage(Page page) override;
  void ShowError(const std::string& message) override;

  // The caption: the template's file name, "*" while it has unsaved changes, then the
  // program's name and version.
  QString Caption() const;
  // The system ends the program (logout, SIGTERM): nothing is asked; unsaved work is kept in
  // the data folder for the next start, and closing the window ends the program.
  void EndBySystem();
  // Keeps the unsaved template and tags in the data folder; false when there was nothing.
  bool KeepUnsavedWork();

  // The settings file: read it (false when there is none), set the defaults and the sample
  // files, write it. Each throws AppError on a failure, which the caller shows.
  bool LoadProfile();
  void SetDefaultSettings();
  void SaveProfile();
  // Loads a file named on the command line (or handed over by a second start) as the
  // template, asking first when unsaved work would be lost; a failure is shown and the
  // template stays as it was. The tags stay unless a tag file of the same name stands beside
  // it; the sample's tags never go with it. False when nothing was opened.
  bool OpenTemplate(const std::string& path);
  // Brings the window to the front, out of the taskbar if it was minimized.
  void ComeForward();
  // What a later start handed over: the window comes forward and opens the file (none: it
  // only comes forward).
  void TakeHandedFile(const QByteArray& file);

  // The window's place and size: the designed ones (192, 108, 994 x 810) where the screen's
  // free area `available` holds them with the window's frame `frame`; on a smaller screen as
  // much of the designed size as the area holds, moved into it.
  static QRect FittedGeometry(const QRect& available, const QMargins& frame);

  void FormResize();
  void SplitMoved();
  void Image1Click();
  // F1: the manual the package installs (or one beside a portable program), else the
  // program's site.
  QUrl ManualUrl() const;
  void OpenManual();
  // Shutdown; runs once, from closeEvent or the destructor, whichever comes first.
  void FormDestroy();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void StartUp();
  void LoadBuiltInSample();
  // Replaces the tag store with the sample's tag file and shows it; throws when the file cannot
  // be read or is no tag file.
  void LoadSampleTags(const std::string& path);
  // Creates the dictionary and loads base.dic into it.
  void LoadDictionary();
  // Offers the work a system end kept back; taken or not, it is then removed.
  void OfferKeptWork();
  void DropKeptWork();
  void UpdateCaption();
  void BuildWindow();
  void AddShortcuts();
  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous tab of the workspace.
  void TurnTab(int step);
  // Runs one start-up step; an error is shown and the remaining steps still run.
  bool Step(const std::function<void()>& f);

  Platform platform_;
  AppState state_;
  QUrl bannerUrl_;
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool endedBySystem_ = false;
  // The tags are the sample's, as start-up loaded them.
  bool sampleTags_ = false;

  QLabel* image1_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QTabWidget* page1_ = nullptr;
  QSplitter* split_ = nullptr;
  TemplateEditor* editor_ = nullptr;
  TagPanel* tagPanel_ = nullptr;
  ComparePage* comparePage_ = nullptr;
  DictionaryPage* dictionaryPage_ = nullptr;
  ProgressPage* progressPage_ = nullptr;
  OptionsPage* optionsPage_ = nullptr;
};
