#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The nine anchor positions, row by row; any other value centres.
enum WindowAnchor : unsigned {
  WA_TOPLEFT = 0,
  WA_TOPCENTER = 1,
  WA_TOPRIGHT = 2,
  WA_MIDLEFT = 3,
  WA_CENTER = 4,
  WA_MIDRIGHT = 5,
  WA_BOTTOMLEFT = 6,
  WA_BOTTOMCENTER = 7,
  WA_BOTTOMRIGHT = 8
};

// Top-left corner for a window of the given size at an anchor of the reference rectangle
// (screen coordinates); negative coordinates become 0.
QPoint AnchoredPosition(const QRect& reference, const QSize& size, unsigned anchor);

// Moves the window to the anchor of its reference (the given window, else its parent, else the
// screen; bScreen == 1 always uses the screen), keeps its size and raises it.
bool PlaceWindow(QWidget* pWnd, unsigned anchor, QWidget* pRef = nullptr, int bScreen = 0);
