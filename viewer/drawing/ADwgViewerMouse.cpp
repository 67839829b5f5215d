// The drawing view's mouse: the rubber band of the window zoom, the drag pan (left button after
// Move, or the middle button at any time) and the wheel zoom about the cursor.
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "viewer/drawing/ADwgViewerView.h"

namespace {

// These are the bits of the handlers' flags; OnMouseMove tests only the left one.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_MBUTTON = 0x0010;

unsigned MouseFlags(Qt::MouseButtons buttons) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  return flags;
}

}  // namespace

// A left press starts a drag only when a Zoom Window or Move command armed it (state 0); the state
// runs -1 idle, 0 armed, 1 pressed, 2 dragging.
void CADwgViewerView::OnLButtonDown(unsigned, QPoint point) {
  m_ptMouse = point;
  if (DragState == 0) {
    DragStart = point;
    DragState = 1;
  }
}

// The middle button pans without arming: it hides the cursor marks and goes straight to state 1 in
// move mode.
void CADwgViewerView::OnMButtonDown(unsigned, QPoint point) {
  m_ptMouse = point;
  DrawCrosshair(false);
  DrawPickBox(false);
  DragStart = point;
  DragMode = DRAG_MODE_MOVE;
  DragMiddleButton = 1;
  DragState = 1;
}

void CADwgViewerView::OnMouseMove(unsigned flags, QPoint point) {
  DrawCrosshair(false);
  DrawPickBox(false);
  // A middle drag is followed through DragMiddleButton, since only the left button's flag is
  // tested here.
  if ((flags & MK_LBUTTON) || DragMiddleButton) {
    if (DragState == 1) {
      // The first move after a press shows the shape at its start point; later moves track the
      // cursor.
      DragState = 2;
      DragLast = DragStart;
      DrawDragShape();
    } else if (DragState == 2) {
      DragCurrent = point;
      // A move back onto the start point leaves DragLast where it was.
      if (DragCurrent != DragStart) {
        DragLast = DragCurrent;
        DrawDragShape();
      }
    }
  }
  m_ptMouse = point;
  DrawCrosshair(true);
  DrawPickBox(true);
}

void CADwgViewerView::OnLButtonUp(unsigned, QPoint) {
  // Only a real drag (state 2) zooms or pans; a press and release without a move just resets.
  if (DragState == 2) {
    // The band goes away whatever follows.
    s_pBandView = nullptr;
    update();
    if (DragMode == DRAG_MODE_WINDOW) {
      // With a start of (50,80) and a last point of (10,120), ZoomWindow gets (10,80,50,120); a
      // band with no width or no height is ignored.
      const int left = std::min(DragStart.x(), DragLast.x());
      const int right = std::max(DragStart.x(), DragLast.x());
      const int top = std::min(DragStart.y(), DragLast.y());
      const int bottom = std::max(DragStart.y(), DragLast.y());
      if (left != right && top != bottom) ZoomWindow(left, top, right, bottom);
    } else if (DragMode == DRAG_MODE_MOVE) {
      // A drag exactly along one axis does not pan.
      if (DragLast.x() != DragStart.x() && DragLast.y() != DragStart.y())
        Pan(DragLast.x() - DragStart.x(), DragLast.y() - DragStart.y());
    }
  }
  // Every release disarms, so each Zoom Window or Move command serves one drag.
  DragState = -1;
  DragMode = DRAG_MODE_NONE;
}

void CADwgViewerView::OnMButtonUp(unsigned flags, QPoint point) {
  // The middle release takes the left release's path, then ends the middle drag so that later
  // moves no longer follow it.
  OnLButtonUp(flags, point);
  DragMiddleButton = 0;
}

void CADwgViewerView::OnMButtonDblClk(unsigned, QPoint) { OnZoomAll(); }

void CADwgViewerView::DrawDragShape() {
  // Setting s_pBandView and repainting shows the shape; the release clears it again.
  s_pBandView = this;
  update();
}

void CADwgViewerView::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(MouseFlags(event->buttons()), point);
  else if (event->button() == Qt::MiddleButton)
    OnMButtonDown(MouseFlags(event->buttons()), point);
  CView::mousePressEvent(event);
}

void CADwgViewerView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    OnLButtonUp(MouseFlags(event->buttons()), point);
  else if (event->button() == Qt::MiddleButton)
    OnMButtonUp(MouseFlags(event->buttons()), point);
  CView::mouseReleaseEvent(event);
}

void CADwgViewerView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a left double click does nothing here, as the view has no handler for it.
  if (event->button() == Qt::MiddleButton) OnMButtonDblClk(MouseFlags(event->buttons()), event->position().toPoint());
}

void CADwgViewerView::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(MouseFlags(event->buttons()), event->position().toPoint());
  CView::mouseMoveEvent(event);
}

void CADwgViewerView::wheelEvent(QWheelEvent* event) {
  // Only the vertical angle is used, as a short; OnMouseWheel counts 120 units per zoom step.
  const short delta = static_cast<short>(event->angleDelta().y());
  if (delta == 0) return;  // a sideways scroll
  // The global position is passed, as OnMouseWheel maps it back to client pixels itself.
  OnMouseWheel(MouseFlags(event->buttons()), delta, event->globalPosition().toPoint());
  event->accept();
}
