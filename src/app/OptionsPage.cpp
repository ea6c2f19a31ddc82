/*
 * Builds the options page over borrowed state and brings it to the front as page 2 of the
 * workspace.
 */
#include "app/OptionsPage.h"

OptionsPage::OptionsPage(AppState& state, Workspace& workspace, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace) {
  setObjectName(QStringLiteral("TabSheet3"));
}

void OptionsPage::ShowOptions() {}
void OptionsPage::ApplyOptions() {}
void OptionsPage::bOptionsClick() {
  ShowOptions();
  ws_.ShowPage(2);
}
