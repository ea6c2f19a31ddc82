// SPDX-License-Identifier: MIT
// Every control of every page, shown at the designed size with the tag panel at each width the
// program is known to start with: in sight, whole, inside its parent, and named for a screen
// reader. Finding a control by its name cannot tell whether a user can see it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <vector>

#include "gui/Mainform.h"
#include "gui/tags/PossibleTextsLabel.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

struct PageRow {
  const char* page;  // as the failure names it
  int pages;         // index in Pages
  int page1;         // index in Page1 (on the workspace), else -1
  int pageDic;       // index in PageDic (on the dictionary page), else -1
  std::vector<const char*> controls;
};

const std::vector<PageRow>& Pages() {
  static const std::vector<PageRow> rows = {
      {"editor", 0, 0, -1, {"GroupBox1",   "Image1",    "GroupBox2",  "ToolBar1",   "ToolButton3", "ToolButton4",
                            "ToolButton5", "bTextCut",  "bTextPaste", "bTextCopy",  "bGetTags",    "bGetSyns",
                            "bSpintax",    "bOptions",  "eText",      "GroupBox24", "sLT",         "GroupBox3",
                            "Label1",      "eValue",    "Label2",     "eKey",       "eVariant",    "bDelTag",
                            "bTagFile",    "bApplyTag", "eTemplates", "sPossible",  "GroupBox9",   "bTempClear",
                            "bTempLoad",   "bTempSave", "GroupBox8",  "bPreview",   "bGo"}},
      {"comparison",
       0,
       1,
       -1,
       {"GroupBox12", "Label8", "bLoad1", "bLoad2", "bCompare", "bStops", "bLemma", "Memo1", "Memo2", "GroupBox13",
        "sComp"}},
      {"dictionary, new entry",
       0,
       2,
       0,
       {"Label16", "eFindWord", "bFindWord", "bShowDic", "BoxWords", "SpeedButton2", "SpeedButton3", "sDicCount",
        "bImportThes", "bImportLabelled", "PageDic", "eNewWord", "bNWmorph1", "bNWmorph2", "bNWmorph3", "bNWmorph4",
        "bAddWord"}},
      {"dictionary, edit entry",
       0,
       2,
       1,
       {"eEditWord", "bEWMorph1", "bEWMorph2", "bEWMorph3", "bEWMorph4", "bEditWord", "bDelWord", "GroupWordForms",
        "BoxWordForms", "BoxWordSyn", "bDelSyn", "bLinkSyn", "bAddSyn", "eFindSyn", "bSearchSyn", "BoxSyn"}},
      {"dictionary, group",
       0,
       2,
       2,
       {"eNewWords", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4", "bAddNewWords"}},
      {"progress",
       1,
       -1,
       -1,
       {"GroupBox5", "sText1", "Progress", "sNum", "Label7", "sUnik", "bStop", "bOK", "bOpenFolder", "Label3",
        "eSample"}},
      {"options", 2, -1, -1, {"GroupBox6",   "bApplyOptions",   "bCancelOptions", "GroupBox10", "Label4",
                              "DelBox",      "bHighlight",      "GroupBox4",      "bSaveOne",   "bClearFiles",
                              "bOneLine",    "LabelEncoding",   "EncodingBox",    "LabelTexts", "eTexts",
                              "bNoRepeats",  "lArticlesFolder", "GroupBox7",      "bSetHTML",   "GroupBox14",
                              "bUnikCheck",  "Label9",          "eUnikVal",       "Label10",    "bUnikAll",
                              "bCheckLemma", "bSynMorph"}},
  };
  return rows;
}

// The widths of the tag panel: the default, a width dragged to, and the start value.
const int kPanelWidths[] = {378, 500, 588};

// Frames that only hold other controls; a screen reader reads what they hold.
bool IsContainer(const QWidget* w) {
  const QString name = w->objectName();
  return name.startsWith(QLatin1String("GroupBox")) || name == QLatin1String("ToolBar1") ||
         name == QLatin1String("PageDic");
}

// What a user cannot see of `w`: an empty text when it is all there.
QString WhatIsHidden(QWidget* w, QWidget* window) {
  if (!w->isVisible()) return QStringLiteral("not visible");
  if (w->width() <= 0 || w->height() <= 0) return QStringLiteral("no size");
  // Inside every parent up to the window: nothing of it cut off.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRect inP(w->mapTo(p, QPoint(0, 0)), w->size());
    if (!p->rect().contains(inP))
      return QStringLiteral("runs out of %1 (%2,%3 %4x%5 in %6x%7)")
          .arg(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName())
          .arg(inP.x())
          .arg(inP.y())
          .arg(inP.width())
          .arg(inP.height())
          .arg(p->width())
          .arg(p->height());
    if (p == window) break;
  }
  // Its caption whole.
  const auto* label = qobject_cast<const QLabel*>(w);
  const bool cutOnPurpose = w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
  if (label && label->wordWrap()) {
    if (label->heightForWidth(label->width()) > label->height())
      return QStringLiteral("wrapped caption needs %1 px, has %2")
          .arg(label->heightForWidth(label->width()))
          .arg(label->height());
  } else if ((label && !label->text().isEmpty() && !cutOnPurpose) || qobject_cast<const QAbstractButton*>(w)) {
    const QSize need = w->minimumSizeHint().expandedTo(w->sizeHint());
    if (w->width() < need.width() || w->height() < need.height())
      return QStringLiteral("caption needs %1x%2, has %3x%4")
          .arg(need.width())
          .arg(need.height())
          .arg(w->width())
          .arg(w->height());
  }
  return {};
}

// What a screen reader says a control is: its name, the captions it is labelled by, and its
// description (a drop-down list's name is its value on Linux, so its purpose comes with these).
QStringList AccessibleNames(QWidget* w) {
  QStringList names;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return names;
  names << a->text(QAccessible::Name).trimmed();
  for (const auto& [other, relation] : a->relations(QAccessible::Label))
    names << other->text(QAccessible::Name).trimmed();
  names << a->text(QAccessible::Description).trimmed();
  names.removeAll(QString());
  return names;
}

class WindowControlsTest : public ::testing::TestWithParam<int> {
 protected:
  // The window at the designed size, its tag panel `panelWidth` wide, on the page of `row`.
  void ShowPage(const PageRow& row) {
    form.findChild<QStackedWidget*>("Pages")->setCurrentIndex(row.pages);
    if (row.page1 >= 0) form.findChild<QTabWidget*>("Page1")->setCurrentIndex(row.page1);
    if (row.pageDic >= 0) form.findChild<QTabWidget*>("PageDic")->setCurrentIndex(row.pageDic);
    // The comparison page with its longest text: the hint for empty fields.
    if (row.page1 == 1) form.findChild<QPushButton*>("bCompare")->click();
    QApplication::processEvents();
  }

  void SetUp() override {
    form.State().config.TagPanelWidth = GetParam();
    // The count under the tag table at about its longest: a huge number and many texts asked.
    form.State().project.EditTags()->SetLines({"a|||1|||1&2&3&4&5&6&7&8"});
    std::string many;
    for (int i = 0; i < 30; ++i) many += "$a ";
    form.SetTemplateText(many);
    form.State().config.TextsWanted = 1000000;
    form.findChild<PossibleTextsLabel*>("sPossible")->Update();
    ASSERT_EQ(form.findChild<QLabel*>("sPossible")->text(),
              QStringLiteral("Возможных текстов: ≈10^27, будет написано: 1000000"));
    form.resize(994, 810);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* split = form.findChild<QSplitter*>("Split");
    split->setSizes({split->width() - GetParam() - split->handleWidth(), GetParam()});
    form.SplitMoved();
    QApplication::processEvents();
  }

  TempDir dir;
  FakePlatform platform;
  Tmainform form{platform.Get(), dir.Dir()};
};

}  // namespace

TEST_P(WindowControlsTest, EveryControlOfEveryPageIsWhollyInSight) {
  ASSERT_EQ(form.findChild<QWidget*>("GroupBox3")->width(), GetParam());
  for (const PageRow& row : Pages()) {
    ShowPage(row);
    // No page may widen or heighten the window past its designed size.
    EXPECT_EQ(form.size(), QSize(994, 810)) << row.page;
    for (const char* name : row.controls) {
      auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(WhatIsHidden(w, &form).toStdString(), "") << row.page << ": " << name;
    }
  }
}

// At the designed width of the tag panel the editor's toolbar is one row: the text keeps its
// height and every command is where the user saw it before.
TEST_P(WindowControlsTest, TheEditorsToolbarIsOneRowAtTheDesignedWidth) {
  if (GetParam() != 378) GTEST_SKIP() << "a wider panel leaves the toolbar less width";
  QWidget* toolbar = form.findChild<QWidget*>("ToolBar1");
  const QWidget* first = form.findChild<QWidget*>("ToolButton3");
  int buttons = 0;
  for (int i = 0; i < toolbar->layout()->count(); ++i) {
    QWidget* w = toolbar->layout()->itemAt(i)->widget();
    if (!qobject_cast<QAbstractButton*>(w)) continue;  // the spacers have no height of their own
    ++buttons;
    EXPECT_LT(w->y(), first->geometry().bottom()) << w->objectName().toStdString() << " is on a row below";
  }
  EXPECT_EQ(buttons, 10);
}

TEST_P(WindowControlsTest, EveryControlHasANameForAScreenReader) {
  for (const PageRow& row : Pages()) {
    ShowPage(row);
    for (const char* name : row.controls) {
      auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr) << name;
      if (IsContainer(w)) continue;
      const auto* label = qobject_cast<const QLabel*>(w);
      // A state label that says nothing yet has nothing to read; a picture has.
      if (label && label->text().isEmpty() && label->pixmap().isNull()) continue;
      EXPECT_FALSE(AccessibleNames(w).isEmpty()) << row.page << ": " << name;
    }
  }
}

// A field is named by the caption that stands beside it, and a picture button by its hint.
TEST_P(WindowControlsTest, FieldsAreNamedByTheirCaptionsAndPictureButtonsByTheirHints) {
  const struct {
    const char* control;
    QString name;
  } rows[] = {
      {"eValue", QStringLiteral("Варианты через \"&\" или имя файла с вариантами:")},
      {"eKey", QStringLiteral("имя метки:")},
      {"eVariant", QStringLiteral("алгоритм подстановки:")},
      {"ToolButton3", QStringLiteral("Очистить текст")},
      {"bTextCopy", QStringLiteral("Скопировать")},
      {"DelBox", QStringLiteral("Символ разделителя (перед макросом)")},
      {"eUnikVal", QStringLiteral("и не принимать варианты с процентом совпадений выше")},
      {"eFindWord", QStringLiteral("Поиск в словаре всех вхождений")},
      {"eSample", QStringLiteral("Пример:")},
  };
  for (const auto& r : rows) {
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(r.control));
    ASSERT_NE(w, nullptr) << r.control;
    EXPECT_TRUE(AccessibleNames(w).contains(r.name))
        << r.control << ": " << AccessibleNames(w).join(" | ").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(PanelWidths, WindowControlsTest, ::testing::ValuesIn(kPanelWidths));
