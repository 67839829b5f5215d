// The crosshair, the pick box and the rubber band: marks over the device's cached frame. Their
// state changes with the mouse and the focus; each paint draws them after the frame, so nothing
// is drawn by inverting pixels and nothing has to be erased.
#include <QFocusEvent>
#include <QPainter>

#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

CADwgViewerView* CADwgViewerView::s_pBandView = nullptr;

QPoint CADwgViewerView::CursorClientPos() const {
  // The last position the mouse reported here, else where the system cursor is.
  if (m_ptMouse.x() >= 0 && m_ptMouse.y() >= 0) return m_ptMouse;
  return mapFromGlobal(QCursor::pos());
}

void CADwgViewerView::InvalidateOverlays() {
  if (!m_bInPaint) update();
}

void CADwgViewerView::DrawCrosshair(bool show) {
  if (show) {
    if (!hasFocus() || m_bCrosshairShown) return;
    m_ptCrosshair = CursorClientPos();
    m_bCrosshairShown = 1;
  } else {
    if (!m_bCrosshairShown) return;
    m_bCrosshairShown = 0;
  }
  InvalidateOverlays();
}

void CADwgViewerView::DrawPickBox(bool show) {
  if (show) {
    if (!hasFocus() || m_bPickBoxShown) return;
    // No pick box while a window zoom or a move waits for its drag.
    if (DragMode == DRAG_MODE_WINDOW || DragMode == DRAG_MODE_MOVE) return;
    m_ptPickBox = CursorClientPos();
    m_bPickBoxShown = 1;
  } else {
    if (!m_bPickBoxShown) return;
    m_bPickBoxShown = 0;
  }
  InvalidateOverlays();
}

void CADwgViewerView::PaintOverlays(QPainter& painter) {
  // The marks take the colour opposite to the background, as inverting it would show them.
  const ODCOLORREF bg = HostServices()->drawingBackground();
  const QColor mark(255 - int(ODGETRED(bg)), 255 - int(ODGETGREEN(bg)), 255 - int(ODGETBLUE(bg)));
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int w = width();
  const int h = height();
  // Cosmetic pens: the marks are one screen pixel wide on a scaled screen too, like the drawing.
  auto pen = [&mark](Qt::PenStyle style) {
    QPen p(mark, 1, style);
    p.setCosmetic(true);
    return p;
  };
  if (s_pBandView == this && DragState == 2) {
    painter.setPen(pen(Qt::DotLine));
    if (DragMode == DRAG_MODE_MOVE) {
      painter.drawLine(DragStart, DragLast);
    } else {
      const QPoint a = DragStart;
      const QPoint b = DragLast;
      const QPoint corners[] = {a, QPoint(a.x(), b.y()), b, QPoint(b.x(), a.y()), a};
      painter.drawPolyline(corners, 5);
    }
  }
  painter.setPen(pen(Qt::SolidLine));
  if (m_bCrosshairShown) {
    painter.drawLine(0, m_ptCrosshair.y(), w - 1, m_ptCrosshair.y());
    painter.drawLine(m_ptCrosshair.x(), 0, m_ptCrosshair.x(), h - 1);
  }
  if (m_bPickBoxShown) {
    const int x = m_ptPickBox.x();
    const int y = m_ptPickBox.y();
    const QPoint box[] = {{x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}};
    painter.drawPolyline(box, 5);
  }
}

void CADwgViewerView::focusInEvent(QFocusEvent* event) {
  // Over the focused view the crosshair stands in for the system cursor.
  setCursor(Qt::BlankCursor);
  CView::focusInEvent(event);
}

void CADwgViewerView::focusOutEvent(QFocusEvent* event) {
  unsetCursor();
  DrawCrosshair(false);
  DrawPickBox(false);
  CView::focusOutEvent(event);
}
