/*
 * Builds a panel with one button, disabled until EnableCommands runs, and passes its clicks on as
 * the signal bGoClicked.
 */
#include "macros/TagPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

TagPanel::TagPanel(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("GroupBox3"));
  auto* layout = new QVBoxLayout(this);
  auto* go = new QPushButton(QStringLiteral("Размножить"), this);
  go->setObjectName(QStringLiteral("bGo"));
  go->setEnabled(false);
  // The stretch takes up the spare height, which keeps the button at the bottom.
  layout->addStretch(1);
  layout->addWidget(go);
  connect(go, &QPushButton::clicked, this, &TagPanel::bGoClicked);
}

void TagPanel::RefreshTagGrid() {}
void TagPanel::UpdateTagEditor() {}
void TagPanel::eTemplatesClick() {}
void TagPanel::SplitMoved(int) {}
void TagPanel::FitGo() {}
int TagPanel::KeyColumnWidth() const { return state_.config.KeyColumnWidth; }
void TagPanel::SetKeyColumnWidth(int) {}
void TagPanel::EnableCommands() {
  // The lookup goes by the object name set in the constructor, so both strings must stay equal.
  if (auto* go = findChild<QPushButton*>(QStringLiteral("bGo"))) go->setEnabled(true);
}
void TagPanel::bGetTagsClick() {}
