// SPDX-License-Identifier: MIT
#include "gui/common/WrapLayout.h"

#include <QWidget>
#include <algorithm>

// Sets its items out from left to right and goes on in a new row where the next item would pass
// the right edge. Arrange does this walk for two callers: setGeometry has it place the items,
// heightForWidth has it only measure, so the height asked for agrees with the rows that are drawn.
// The layout owns the items in its list and deletes those still there when it is destroyed.
WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(spacing);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::takeAt(int index) {
  // The null pointer for an index out of range is also what ends the destructor's loop once the
  // list is empty.
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

QSize WrapLayout::sizeHint() const {
  // One row when there is room for it.
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize WrapLayout::minimumSize() const {
  // The widest item alone on its row.
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int WrapLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), rowHeight = 0;
  QList<std::pair<QLayoutItem*, QRect>> row;
  // A row's items share its height and stand centred in it.
  auto endRow = [&] {
    if (place)
      for (auto& [item, r] : row)
        item->setGeometry(QRect(r.x(), y + (rowHeight - r.height()) / 2, r.width(), r.height()));
    row.clear();
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a row never wraps, so one wider than the area leaves no empty row above
    // it. QRect::right() is x + width - 1, hence the + 1: in an area 100 wide at x = 0, two items
    // of 50 without spacing share a row, as 50 + 50 > 100 is false.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      endRow();
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    row.append({item, QRect(QPoint(x, 0), hint)});
    x += hint.width() + spacing();
    rowHeight = std::max(rowHeight, hint.height());
  }
  // The loop closes a row only when a further item wraps, so the last row is still waiting to be
  // placed.
  endRow();
  const QMargins m = contentsMargins();
  return y + rowHeight - rect.y() + m.bottom();
}
