// SPDX-License-Identifier: MIT
// Under a dark theme, every background the program fixes keeps text and selection readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <cmath>

#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

namespace {

// The contrast ratio of two colours as readability guidelines measure it: 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A dark theme as qt6ct's "darker" scheme gives it: light text on dark faces.
QPalette DarkPalette() {
  QPalette p;
  const QColor face(53, 53, 53), field(35, 35, 35), text(230, 230, 230);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, face);
    p.setColor(g, QPalette::WindowText, text);
    p.setColor(g, QPalette::Base, field);
    p.setColor(g, QPalette::AlternateBase, face);
    p.setColor(g, QPalette::Text, text);
    p.setColor(g, QPalette::Button, face);
    p.setColor(g, QPalette::ButtonText, text);
    p.setColor(g, QPalette::Highlight, QColor(20, 20, 20));
    p.setColor(g, QPalette::HighlightedText, text);
  }
  return p;
}

struct DarkTheme {
  QPalette before = QApplication::palette();
  DarkTheme() { QApplication::setPalette(DarkPalette()); }
  ~DarkTheme() { QApplication::setPalette(before); }
};

}  // namespace

TEST(DarkTheme, FixedBackgroundsKeepTheirTextReadable) {
  DarkTheme theme;
  TempDir dir;
  FakePlatform platform;
  Tmainform form(platform.Get(), dir.Dir());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QPalette app = QApplication::palette();

  // Every background that differs from the theme's is one the program fixed; what is drawn on
  // it must read: text, and the selection with its text.
  const struct {
    QPalette::ColorRole background, ink;
  } pairs[] = {{QPalette::Base, QPalette::Text},
               {QPalette::Highlight, QPalette::HighlightedText},
               {QPalette::Button, QPalette::ButtonText},
               {QPalette::Window, QPalette::WindowText}};
  int fixed = 0;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    const QPalette pal = w->palette();
    for (const auto& p : pairs) {
      const bool fixedHere = pal.color(QPalette::Active, p.background) != app.color(QPalette::Active, p.background) ||
                             (p.background == QPalette::Highlight && pal.color(QPalette::Active, QPalette::Base) !=
                                                                         app.color(QPalette::Active, QPalette::Base));
      if (!fixedHere) continue;
      ++fixed;
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        const double ratio = Contrast(pal.color(g, p.background), pal.color(g, p.ink));
        EXPECT_GE(ratio, 4.5) << w->objectName().toStdString() << " (" << w->metaObject()->className() << ") role "
                              << p.background << " group " << g;
      }
    }
  }
  // The editor, the tag fields, the table and the banner at least.
  EXPECT_GE(fixed, 6);
  for (const char* name : {"eText", "eValue", "eKey", "eVariant", "eTemplates"}) {
    auto* w = form.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_LT(w->palette().color(QPalette::Text).lightness(), 100) << name;
  }
  EXPECT_LT(form.findChild<QWidget*>("GroupBox1")->palette().color(QPalette::WindowText).lightness(), 100);
}
