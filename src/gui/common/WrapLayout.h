// SPDX-License-Identifier: MIT
#pragma once
#include <QLayout>
#include <QList>

// A row of controls that goes on in a further row where the width runs out, so every control
// of a toolbar stays on screen however narrow its panel is made. Items keep their size hints;
// each row is as high as its highest item.
class WrapLayout : public QLayout {
 public:
  explicit WrapLayout(QWidget* parent = nullptr, int spacing = 0);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;

 private:
  // Places the items in `rect` (when `place`) and returns the height they take.
  int Arrange(const QRect& rect, bool place) const;
  QList<QLayoutItem*> items_;
};
