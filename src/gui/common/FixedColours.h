// SPDX-License-Identifier: MIT
#pragma once
// Backgrounds the program fixes, with the colours that must go with them.

#include <QColor>
#include <QPalette>
#include <QWidget>

// Gives `w` a light background of its own (`base` for fields and lists, `button` for buttons,
// headers and drop-down lists, `window` for the widget's own face; an invalid colour leaves
// that role to the theme) and with it dark text and a selection that reads on it. A dark
// theme's light text on such a background could not be read.
inline void FixLightBackground(QWidget* w, const QColor& base, const QColor& button = {}, const QColor& window = {}) {
  QPalette pal = w->palette();
  const QColor text(0, 0, 0), disabled(120, 120, 120), selection(51, 94, 168), selected(255, 255, 255);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor& ink = g == QPalette::Disabled ? disabled : text;
    if (base.isValid()) {
      pal.setColor(g, QPalette::Base, base);
      pal.setColor(g, QPalette::AlternateBase, base);
      pal.setColor(g, QPalette::Text, ink);
      pal.setColor(g, QPalette::PlaceholderText, disabled);
      pal.setColor(g, QPalette::Highlight, selection);
      pal.setColor(g, QPalette::HighlightedText, selected);
    }
    if (button.isValid()) {
      pal.setColor(g, QPalette::Button, button);
      pal.setColor(g, QPalette::ButtonText, ink);
    }
    if (window.isValid()) {
      pal.setColor(g, QPalette::Window, window);
      pal.setColor(g, QPalette::WindowText, ink);
    }
  }
  w->setPalette(pal);
}
