// SPDX-License-Identifier: MIT
// The option of Find Synonyms beside its button: "Учитывать морфологию", a checkable item of
// the button's drop-down, the same setting as on the options page.
#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "core/morphology/SharedMorphology.h"
#include "gui/editor/TemplateEditor.h"

void TemplateEditor::AddMorphologyOption(QToolButton* getSyns) {
  auto* menu = new QMenu(getSyns);
  menu->setObjectName(QStringLiteral("MenuGetSyns"));
  menu->setToolTipsVisible(true);
  QAction* option = menu->addAction(QStringLiteral("Учитывать морфологию"));
  option->setObjectName(QStringLiteral("bGetSynsMorph"));
  option->setCheckable(true);
  getSyns->setMenu(menu);
  getSyns->setPopupMode(QToolButton::MenuButtonPopup);
  getSyns->setToolTip(QStringLiteral("Слова словаря в тексте — в макросы; стрелка: учитывать морфологию"));
  // Whether the data is there is asked each time the menu opens (a file test, no reading):
  // without it the item is off and disabled and says why.
  connect(menu, &QMenu::aboutToShow, this, [this, option] {
    const std::string unavailable = MorphologyUnavailable(state_.locations.MorphologyFolders());
    option->setEnabled(unavailable.empty());
    option->setChecked(unavailable.empty() && state_.config.SynonymMorphology != 0);
    option->setText(unavailable.empty() ? QStringLiteral("Учитывать морфологию")
                                        : QStringLiteral("Учитывать морфологию (нет морфологического словаря)"));
    option->setToolTip(unavailable.empty() ? QStringLiteral("Находить все формы слова и ставить синонимы в его форму")
                                           : QString::fromStdString(unavailable));
  });
  // Only the user's own choice changes the setting.
  connect(option, &QAction::triggered, this, [this](bool on) { state_.config.SynonymMorphology = on ? 1 : 0; });
}
