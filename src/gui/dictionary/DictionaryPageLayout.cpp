// SPDX-License-Identifier: MIT
// The controls of the dictionary page and their wiring.
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "gui/dictionary/DictionaryPage.h"

namespace {

// Creates the controls of the dictionary page, arranges them and connects them to the page's
// commands. BuildPage runs once, from the constructor, and fills the member pointers; the commands
// use these without a null check, so it must come before any of them. The helpers above it name
// the widgets and give the tabs the same lists and groups. Clicks and row selections reach the
// commands by signals, while key presses in the two search fields come through the event filter.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  return Named(new QPushButton(caption, parent), name);
}

QListWidget* List(QWidget* parent, const char* name, const QString& accessibleName) {
  auto* box = Named(new QListWidget(parent), name);
  box->setAccessibleName(accessibleName);
  // Rows here are single lines of text, so Qt may measure one and use its size for the others,
  // which matters when the whole dictionary is listed.
  box->setUniformItemSizes(true);
  // SelectedRow looks at the current row alone, which is enough because no more than one row can
  // be selected.
  box->setSelectionMode(QAbstractItemView::SingleSelection);
  return box;
}

// The group " Выражение " with its edit control and the two hints about roots.
QGroupBox* ExpressionGroup(QWidget* parent, QWidget* editor) {
  auto* group = new QGroupBox(QStringLiteral(" Выражение "), parent);
  auto* layout = new QVBoxLayout(group);
  // Callers may create the editor without a parent; from here on the group owns it and deletes it
  // with itself.
  editor->setParent(group);
  editor->setAccessibleName(QStringLiteral("Выражение"));
  layout->addWidget(editor);
  layout->addWidget(
      new QLabel(QStringLiteral("При использовании морфологии отделять корень от суффикса апостофом"), group));
  layout->addWidget(new QLabel(QStringLiteral("Например: Ол'я, лопат'а"), group));
  return group;
}

// The group " Морфология ": four radio buttons standing for the kinds 0 to 3.
// The four buttons' names are written out, so each is found by its name.
QGroupBox* MorphologyGroup(QWidget* parent, const std::array<const char*, 4>& names, QButtonGroup*& buttons) {
  static const QString kCaptions[4] = {QStringLiteral("Без морфологии"), QStringLiteral("Существительное"),
                                       QStringLiteral("Глагол"), QStringLiteral("Прилагательное")};
  auto* group = new QGroupBox(QStringLiteral(" Морфология "), parent);
  auto* layout = new QVBoxLayout(group);
  // Handed back through the reference, so each tab fills its own member. The button group is a
  // child of the box and is deleted with it.
  buttons = new QButtonGroup(group);
  for (int k = 0; k < 4; ++k) {
    auto* radio = new QRadioButton(kCaptions[k], group);
    radio->setObjectName(QString::fromLatin1(names[k]));
    // The id k is the kind itself: checkedId() is stored as the word's Morphology, and
    // ShowCurrentWord finds the button again by that value. The third caption, Глагол, has id 2,
    // for example, so changing the order of the captions would change what stored words mean.
    buttons->addButton(radio, k);
    layout->addWidget(radio);
  }
  // One button is checked from the start, and an exclusive group, as QButtonGroup is by default,
  // keeps one checked. Otherwise checkedId() would give -1 and a word would be stored with that
  // kind.
  buttons->button(0)->setChecked(true);
  return group;
}

}  // namespace

void DictionaryPage::BuildPage() {
  auto* row = new QHBoxLayout(this);

  // Left column: the word search and the list.
  auto* left = new QVBoxLayout;
  auto* label16 = Named(new QLabel(QStringLiteral("Поиск в словаре всех вхождений"), this), "Label16");
  left->addWidget(label16);
  eFindWord_ = Named(new QLineEdit(this), "eFindWord");
  label16->setBuddy(eFindWord_);
  // The filter is how Enter in this field starts a search; see eventFilter.
  eFindWord_->installEventFilter(this);
  left->addWidget(eFindWord_);
  bFindWord_ = Button(this, "bFindWord", QStringLiteral("Найти слова"));
  left->addWidget(bFindWord_);
  bShowDic_ = Named(new QCheckBox(QStringLiteral("Показывать весь словарь"), this), "bShowDic");
  // Checking the box in code does not emit clicked, so no list is built here. The rows come with
  // the first RefreshWordList, which reads this state.
  bShowDic_->setChecked(true);
  left->addWidget(bShowDic_);
  BoxWords_ = List(this, "BoxWords", QStringLiteral("Слова словаря"));
  // The list alone has a stretch factor in this column, so spare height goes to it and the buttons
  // and labels keep theirs.
  left->addWidget(BoxWords_, 1);
  auto* speed2 = Button(this, "SpeedButton2", QStringLiteral("Добавить новое слово"));
  auto* speed3 = Button(this, "SpeedButton3", QStringLiteral("Добавить связку синонимов"));
  left->addWidget(speed2);
  left->addWidget(speed3);
  sDicSearch_ = Named(new QLabel(this), "sDicSearch");
  sDicCount_ = Named(new QLabel(this), "sDicCount");
  left->addWidget(sDicSearch_);
  left->addWidget(sDicCount_);
  auto* importButton = Button(this, "bImportThes", QStringLiteral("Импорт тезауруса.."));
  left->addWidget(importButton);
  bImportLabelled_ =
      Named(new QCheckBox(QStringLiteral("С пометами (прост.), (разг.), (устар.) …"), this), "bImportLabelled");
  bImportLabelled_->setToolTip(QStringLiteral("Импортировать и синонимы с пометами стиля и употребления"));
  left->addWidget(bImportLabelled_);
  sImport_ = Named(new QLabel(this), "sImport");
  // The import summary can be longer than the column is wide; wrapped, it takes further lines and
  // does not push the column wider.
  sImport_->setWordWrap(true);
  left->addWidget(sImport_);
  // Stretch 1 here against 2 for PageDic gives this column about a third of the width, as far as
  // minimum sizes allow.
  row->addLayout(left, 1);

  // Right: the three pages of PageDic.
  PageDic_ = Named(new QTabWidget(this), "PageDic");
  row->addWidget(PageDic_, 2);

  auto* newPage = Named(new QWidget(PageDic_), "TabSheet8");
  {
    auto* v = new QVBoxLayout(newPage);
    eNewWord_ = Named(new QLineEdit, "eNewWord");
    v->addWidget(ExpressionGroup(newPage, eNewWord_));
    v->addWidget(MorphologyGroup(newPage, {"bNWmorph1", "bNWmorph2", "bNWmorph3", "bNWmorph4"}, nwMorph_));
    auto* add = Button(newPage, "bAddWord", QStringLiteral("Добавить"));
    v->addWidget(add);
    v->addStretch(1);
    connect(add, &QPushButton::clicked, this, &DictionaryPage::bAddWordClick);
  }
  // addTab numbers the tabs in the order of the calls, and that order must match DicPage: this one
  // is kNew = 0, then kEdit = 1 and kGroup = 2. With the calls swapped, setCurrentIndex would open
  // the wrong tab.
  PageDic_->addTab(newPage, QStringLiteral("Новое"));

  auto* editPage = Named(new QWidget(PageDic_), "TabSheet9");
  {
    auto* v = new QVBoxLayout(editPage);
    eEditWord_ = Named(new QLineEdit, "eEditWord");
    v->addWidget(ExpressionGroup(editPage, eEditWord_));
    auto* h = new QHBoxLayout;
    h->addWidget(MorphologyGroup(editPage, {"bEWMorph1", "bEWMorph2", "bEWMorph3", "bEWMorph4"}, ewMorph_));
    auto* buttons = new QVBoxLayout;
    bEditWord_ = Button(editPage, "bEditWord", QStringLiteral("Применить"));
    auto* del = Button(editPage, "bDelWord", QStringLiteral("Удалить"));
    buttons->addWidget(bEditWord_);
    buttons->addWidget(del);
    buttons->addStretch(1);
    h->addLayout(buttons);
    // The entry's forms as the morphology knows them: shown, never edited.
    auto* forms = new QGroupBox(QStringLiteral(" Формы слова "), editPage);
    forms->setObjectName(QStringLiteral("GroupWordForms"));
    auto* fv = new QVBoxLayout(forms);
    BoxWordForms_ = List(forms, "BoxWordForms", QStringLiteral("Формы слова"));
    // Replaces the single selection that List sets: no command acts on a form, so none can be
    // picked.
    BoxWordForms_->setSelectionMode(QAbstractItemView::NoSelection);
    // The limit leaves the spare height of the tab to the synonym lists below.
    BoxWordForms_->setMaximumHeight(110);
    fv->addWidget(BoxWordForms_);
    h->addWidget(forms, 1);
    v->addLayout(h);

    auto* syn = new QGroupBox(QStringLiteral(" Синонимы "), editPage);
    auto* sh = new QHBoxLayout(syn);
    auto* linked = new QVBoxLayout;
    BoxWordSyn_ = List(syn, "BoxWordSyn", QStringLiteral("Синонимы слова"));
    auto* delSyn = Button(syn, "bDelSyn", QStringLiteral("Удалить"));
    linked->addWidget(BoxWordSyn_, 1);
    linked->addWidget(delSyn);
    sh->addLayout(linked, 1);
    auto* middle = new QVBoxLayout;
    // The arrows show which entries change: this button writes a link in both, the next one only
    // in the entry being edited.
    auto* link = Button(syn, "bLinkSyn", QStringLiteral("< Связать >"));
    auto* addSyn = Button(syn, "bAddSyn", QStringLiteral("< Добавить"));
    middle->addStretch(1);
    middle->addWidget(link);
    middle->addWidget(addSyn);
    middle->addStretch(1);
    sh->addLayout(middle);
    auto* search = new QVBoxLayout;
    eFindSyn_ = Named(new QLineEdit(syn), "eFindSyn");
    eFindSyn_->setAccessibleName(QStringLiteral("Поиск синонима"));
    // Enter here starts the synonym search through the same filter as the word search.
    eFindSyn_->installEventFilter(this);
    auto* searchButton = Button(syn, "bSearchSyn", QStringLiteral("Искать"));
    BoxSyn_ = List(syn, "BoxSyn", QStringLiteral("Найденные слова"));
    search->addWidget(eFindSyn_);
    search->addWidget(searchButton);
    search->addWidget(BoxSyn_, 1);
    sh->addLayout(search, 1);
    v->addWidget(syn, 1);

    connect(bEditWord_, &QPushButton::clicked, this, &DictionaryPage::bEditWordClick);
    connect(del, &QPushButton::clicked, this, &DictionaryPage::bDelWordClick);
    connect(delSyn, &QPushButton::clicked, this, &DictionaryPage::bDelSynClick);
    connect(link, &QPushButton::clicked, this, &DictionaryPage::bLinkSynClick);
    connect(addSyn, &QPushButton::clicked, this, &DictionaryPage::bAddSynClick);
    connect(searchButton, &QPushButton::clicked, this, &DictionaryPage::bSearchSynClick);
  }
  PageDic_->addTab(editPage, QStringLiteral("Редактировать"));

  auto* groupPage = Named(new QWidget(PageDic_), "TabSheet10");
  {
    auto* v = new QVBoxLayout(groupPage);
    // A field of several lines, because bAddNewWordsClick makes one entry of each line that is not
    // empty.
    eNewWords_ = Named(new QPlainTextEdit, "eNewWords");
    v->addWidget(ExpressionGroup(groupPage, eNewWords_), 1);
    v->addWidget(
        MorphologyGroup(groupPage, {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}, groupMorph_));
    auto* add = Button(groupPage, "bAddNewWords", QStringLiteral("Добавить"));
    v->addWidget(add);
    connect(add, &QPushButton::clicked, this, &DictionaryPage::bAddNewWordsClick);
  }
  PageDic_->addTab(groupPage, QStringLiteral("Связка"));

  connect(bFindWord_, &QPushButton::clicked, this, &DictionaryPage::bFindWordClick);
  // clicked comes from the user and not from setChecked, so changing the box in code does not
  // clear the list.
  connect(bShowDic_, &QCheckBox::clicked, this, &DictionaryPage::bShowDicClick);
  // The entry opens however its row is chosen: by a click, or by the arrow keys, Home, End
  // and the like, which select the row they move to. A click on the row already selected
  // opens it again.
  connect(BoxWords_, &QListWidget::itemClicked, this, &DictionaryPage::BoxWordsClick);
  // A mouse click on a new row sends both this signal and itemClicked, so BoxWordsClick can run
  // twice for one row. It has to stay a command that gives the same result when repeated.
  connect(BoxWords_, &QListWidget::itemSelectionChanged, this, [this] {
    // The signal also comes when a selection is taken away. BoxWordsClick would then set
    // CurrentWord to -1 and close the entry, so it is called only with a row selected.
    if (SelectedRow(BoxWords_) >= 0) BoxWordsClick();
  });
  connect(speed2, &QPushButton::clicked, this, &DictionaryPage::SpeedButton2Click);
  connect(speed3, &QPushButton::clicked, this, &DictionaryPage::SpeedButton3Click);
  connect(importButton, &QPushButton::clicked, this, &DictionaryPage::bImportThesClick);
}

bool DictionaryPage::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast below, which is valid only for a key event. Keys in other
  // watched widgets are left alone.
  if (event->type() == QEvent::KeyPress && (watched == eFindWord_ || watched == eFindSyn_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == eFindWord_) eFindWordKeyDown(key);
    else eFindSynKeyDown(key);
  }
  // The key is passed on after the handler has seen it, so the field still receives what is typed.
  return QWidget::eventFilter(watched, event);
}
