/*
 * Places a widget against a reference rectangle, either the primary screen's available area or
 * another widget's frame. AnchoredPosition works in global coordinates, and PlaceWindow maps them
 * for child widgets.
 */
#include "util/qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint AnchoredPosition(const QRect& reference, const QSize& size, unsigned anchor) {
  if (anchor > WA_BOTTOMRIGHT) anchor = WA_CENTER;
  // Right and bottom edges are exclusive, as a window rectangle's are.
  const int left = reference.left();
  const int top = reference.top();
  const int right = reference.left() + reference.width();
  const int bottom = reference.top() + reference.height();
  const int w = size.width();
  const int h = size.height();
  int x = left;
  // anchor % 3 picks the column (left, centre, right) and anchor / 3 the row; for example,
  // reference 0,0 800x600, size 200x100 and anchor 4 give 300, 250.
  switch (anchor % 3) {
    case 1: x = left + (right - left - w) / 2; break;
    case 2: x = right - w; break;
    default: break;
  }
  int y = top;
  switch (anchor / 3) {
    case 1: y = top + (bottom - top - h) / 2; break;
    case 2: y = bottom - h; break;
    default: break;
  }
  return QPoint(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

bool PlaceWindow(QWidget* pWnd, unsigned anchor, QWidget* pRef, int bScreen) {
  if (!pWnd) return false;
  if (!pRef) pRef = pWnd->parentWidget();
  QRect reference;
  // Only the size of the screen area is used, placed at origin 0,0.
  if (!pRef || bScreen == 1) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize full = screen ? screen->availableGeometry().size() : QSize(0, 0);
    reference = QRect(QPoint(0, 0), full);
  } else {
    const QRect frame = pRef->frameGeometry();
    // A child's frame is in its parent's coordinates, so it is mapped to global ones.
    const QPoint origin = pRef->isWindow() ? frame.topLeft() : pRef->parentWidget()->mapToGlobal(frame.topLeft());
    reference = QRect(origin, frame.size());
  }
  const QPoint pos = AnchoredPosition(reference, pWnd->frameGeometry().size(), anchor);
  if (pWnd->isWindow()) {
    pWnd->move(pos);
  } else {
    pWnd->move(pWnd->parentWidget()->mapFromGlobal(pos));
  }
  pWnd->raise();
  return true;
}
