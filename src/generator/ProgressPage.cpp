/*
 * Sets up the progress page widget, keeping references to the shared state and workspace.
 */
#include "generator/ProgressPage.h"

ProgressPage::ProgressPage(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace) {
  setObjectName(QStringLiteral("TabSheet2"));
}

void ProgressPage::FitWidth() {}
void ProgressPage::bGoClick() {}
