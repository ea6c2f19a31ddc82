// Start-up and shutdown of the main window.
#include <QSplitter>
#include <QStackedWidget>

#include "app/Mainform.h"
#include "app/QtText.h"
#include "editor/TemplateEditor.h"
#include "macros/TagPanel.h"
#include "text/CodePage.h"

void Tmainform::StartUp() {
  // Until the profile is read, the defaults stand in for it.
  state_.config.Delimiter = '$';
  state_.config.UniqueCheck = 1;
  state_.config.UniqueLimit = 50;
  state_.config.ClearFolder = 1;
  state_.config.TagPanelWidth = 378;
  tagPanel_->resize(state_.config.TagPanelWidth, tagPanel_->height());
  // With the default width of 378 the first pane gets 994 - 378 - 4 = 612.
  split_->setSizes({994 - state_.config.TagPanelWidth - 4, state_.config.TagPanelWidth});
  SplitMoved();
  // One remembered file name, of either kind, is enough to keep the sample out.
  if (state_.config.TextFileName.empty() && state_.config.TagFileName.empty()) LoadBuiltInSample();
  Step([this] { RefreshTagGrid(); });
  Step([this] { eTemplatesClick(); });
  pages_->setCurrentIndex(0);
  tagPanel_->EnableCommands();
}

void Tmainform::LoadBuiltInSample() {
  // The old tags go first, so that the store ends up with just the four the sample text uses: h1,
  // 1, 2 and 3. The macros are written with '$', the delimiter StartUp has set before calling
  // this.
  state_.tags.Clear();
  SetTemplateText(W("<h1>Качественное Размножение $h1</h1>\r\n"
                    "<p>Программа <b>Scriptorix</b> $1 для $2 $3.</p>"));
  state_.tags.AddTag("h1", W("Статей&Текстов"), 0);
  state_.tags.AddTag("1", W("сделана&создана&предназначена"), 0);
  state_.tags.AddTag("2", W("размножения&генерации"), 0);
  state_.tags.AddTag("3", W("текста&статей&информационных материалов"), 0);
  HighlightMacros();
}

void Tmainform::FormDestroy() {
  // A second call returns here, so the shutdown is marked once.
  if (destroyed_) return;
  destroyed_ = true;
}
