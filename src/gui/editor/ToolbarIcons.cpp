// SPDX-License-Identifier: MIT
#include "gui/editor/ToolbarIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws the six toolbar pictures with QPainter and hands each out as a QIcon. EditorToolbarIcon
// picks a drawing function by index and runs it twice, on a transparent image of 20 pixels and on
// one of 40, with the painter scaled so that the same coordinates serve both. The drawing
// functions therefore work in a 20 by 20 logical square. They leave their last pen and brush set
// in the painter, and some later steps build on that, so moving a step can change its colours.
constexpr int kSize = 20;

// Fills the outline white, so a page hides whatever was drawn under it; the overlapping pictures
// depend on this. The outline cuts the top right corner, and the two extra lines close it into a
// fold.
void Page(QPainter& p, QRectF r) {
  const qreal fold = 4;
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(Qt::white);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter& p, QRectF r) {
  p.setPen(QPen(QColor(120, 120, 160), 1));
  for (qreal y = r.top() + 6; y < r.bottom() - 1; y += 3)
    p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void DrawClear(QPainter& p) {
  // Half coordinates centre a pen of width 1 on a whole pixel, which keeps straight edges sharp
  // under antialiasing.
  QRectF page(3.5, 1.5, 12, 16);
  Page(p, page);
  p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 10), QPointF(17, 18));
  p.drawLine(QPointF(17, 10), QPointF(9, 18));
}

void DrawLoad(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  QPainterPath back;
  back.moveTo(1.5, 5.5);
  back.lineTo(7.5, 5.5);
  back.lineTo(9.5, 7.5);
  back.lineTo(17.5, 7.5);
  back.lineTo(17.5, 17.5);
  back.lineTo(1.5, 17.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(250, 222, 120));
  QPolygonF front({QPointF(4.5, 10.5), QPointF(19.5, 10.5), QPointF(17.5, 17.5), QPointF(1.5, 17.5)});
  p.drawPolygon(front);
  p.setPen(QPen(QColor(30, 110, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(13, 1.5), QPointF(13, 6.5));
  p.drawLine(QPointF(10.5, 4), QPointF(13, 1.5));
  p.drawLine(QPointF(15.5, 4), QPointF(13, 1.5));
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(QColor(20, 40, 100), 1));
  p.setBrush(QColor(60, 100, 190));
  p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 2.5, 9, 6));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(5.5, 11.5, 9, 6));
  p.setBrush(QColor(20, 40, 100));
  p.drawRect(QRectF(11.5, 3.5, 2, 4));
}

// The save picture with a pen across its corner: saved under another name.
void DrawSaveAs(QPainter& p) {
  p.save();
  p.scale(0.85, 0.85);
  DrawSave(p);
  p.restore();
  p.setPen(QPen(QColor(150, 90, 20), 1));
  p.setBrush(QColor(240, 200, 80));
  QPolygonF pen({QPointF(11.5, 18.5), QPointF(12.5, 15), QPointF(18, 9.5), QPointF(20, 11.5), QPointF(14.5, 17)});
  p.drawPolygon(pen);
}

void DrawCut(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, 2), QPointF(12.5, 13));
  p.drawLine(QPointF(14, 2), QPointF(7.5, 13));
  p.setPen(QPen(QColor(180, 30, 30), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(6, 15.5), 3, 3);
  p.drawEllipse(QPointF(14, 15.5), 3, 3);
}

void DrawPaste(QPainter& p) {
  p.setPen(QPen(QColor(100, 70, 30), 1));
  p.setBrush(QColor(190, 140, 70));
  p.drawRoundedRect(QRectF(2.5, 3.5, 12, 15), 1.5, 1.5);
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(5.5, 1.5, 6, 4));
  QRectF page(8.5, 7.5, 10, 12);
  Page(p, page);
  TextLines(p, page);
}

void DrawCopy(QPainter& p) {
  QRectF back(2.5, 1.5, 10, 13);
  Page(p, back);
  TextLines(p, back);
  // The front page comes last, so that its white fill covers part of the back page and its lines.
  QRectF front(7.5, 5.5, 10, 13);
  Page(p, front);
  TextLines(p, front);
}

}  // namespace

QIcon EditorToolbarIcon(int index) {
  void (*draw)(QPainter&) = nullptr;
  switch (index) {
    case 0: draw = DrawClear; break;
    case 1: draw = DrawLoad; break;
    case 2: draw = DrawSave; break;
    case 3: draw = DrawSaveAs; break;
    case 5: draw = DrawCut; break;
    case 6: draw = DrawPaste; break;
    case 7: draw = DrawCopy; break;
    default: return {};
  }
  QIcon icon;
  for (int scale : {1, 2}) {
    QImage image(kSize * scale, kSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  return icon;
}
