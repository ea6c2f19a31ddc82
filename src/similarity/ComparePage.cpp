/*
 * Creates a childless widget that can be found by its object name.
 */
#include "similarity/ComparePage.h"

ComparePage::ComparePage(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
  setObjectName(QStringLiteral("TabSheet6"));
}

void ComparePage::FitMemos(int) {}
