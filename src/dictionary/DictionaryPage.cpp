/*
 * Sets up the dictionary page as a widget whose constructor references must all outlive it.
 */
#include "dictionary/DictionaryPage.h"

DictionaryPage::DictionaryPage(AppState& state, Workspace& workspace, Platform& platform, QWidget* parent)
    : QWidget(parent), state_(state), ws_(workspace), platform_(platform) {
  setObjectName(QStringLiteral("TabSheet7"));
}

void DictionaryPage::Page1Change() {}
void DictionaryPage::bGetSynsClick() {}
