/*
 * Implements the kit's main window. Docking-style bits are mapped onto Qt dock areas and used to
 * place dock widgets. Custom command and update events become RouteCommand and RouteUpdateCommand
 * calls. Every close is routed through the overridable OnClose. The constructor installs an
 * application-wide event filter so key presses in any widget of this window reach
 * PreTranslateMessage first. closeEvent and OnClose share two flags: closeEvent clears the answer
 * and calls OnClose, and the event is accepted only if the base OnClose ran during that call.
 */
#include "uikit/KvFrameWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>

#include "uikit/CommandEvent.h"

// Bits are tested in a fixed order (left, right, top, bottom) and the first match wins, so
// CBRS_ALIGN_ANY (0xF000) gives left, and no bit also gives left.
Qt::DockWidgetArea DockAreaFromStyle(unsigned style) {
  if (style & CBRS_ALIGN_LEFT) return Qt::LeftDockWidgetArea;
  if (style & CBRS_ALIGN_RIGHT) return Qt::RightDockWidgetArea;
  if (style & CBRS_ALIGN_TOP) return Qt::TopDockWidgetArea;
  if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomDockWidgetArea;
  return Qt::LeftDockWidgetArea;
}

namespace {

// Unlike DockAreaFromStyle this collects every side that is set; a style with no side bit yields
// an empty set.
Qt::DockWidgetAreas AreasFromStyle(unsigned style) {
  Qt::DockWidgetAreas areas;
  if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  if (style & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  return areas;
}

}  // namespace

CKvFrameWnd::CKvFrameWnd(QWidget* parent) : QMainWindow(parent), m_pActions(new CCommandActions(this, this)) {
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  // Without an application object no filter is installed, and PreTranslateMessage is then never
  // reached.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

CKvFrameWnd::~CKvFrameWnd() = default;

void CKvFrameWnd::EnableDocking(unsigned sides) {
  m_nDockSides = sides;
  // This only narrows: each bar already a direct child keeps the intersection of its areas with
  // sides, and bars added later are not touched here.
  for (QDockWidget* bar : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    bar->setAllowedAreas(bar->allowedAreas() & AreasFromStyle(sides));
}

void CKvFrameWnd::DockControlBar(QDockWidget* bar) {
  if (!bar) return;
  const Qt::DockWidgetAreas allowed = bar->allowedAreas();
  Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
  // Takes the first allowed side in the order left, top, right, bottom; if none is allowed, left
  // remains.
  for (Qt::DockWidgetArea a :
       {Qt::LeftDockWidgetArea, Qt::TopDockWidgetArea, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea}) {
    if (allowed & a) {
      area = a;
      break;
    }
  }
  // The property set by CKvSizingControlBar::Create overrides the side chosen above, whether or
  // not that side is allowed.
  const QVariant preferred = bar->property("defaultDockArea");
  if (preferred.isValid()) area = static_cast<Qt::DockWidgetArea>(preferred.toInt());
  addDockWidget(area, bar);
}

void CKvFrameWnd::DockControlBarBottomOf(QDockWidget* bar, QDockWidget* above) {
  if (!bar) return;
  if (!above) return DockControlBar(bar);
  const Qt::DockWidgetArea area = dockWidgetArea(above);
  // A bar not docked in this frame reports NoDockWidgetArea, so left is used; addDockWidget must
  // come before splitDockWidget puts bar under above.
  addDockWidget(area == Qt::NoDockWidgetArea ? Qt::LeftDockWidgetArea : area, bar);
  splitDockWidget(above, bar, Qt::Vertical);
}

// The delay argument is ignored; visibility changes at once.
void CKvFrameWnd::ShowControlBar(QWidget* bar, bool show, bool) {
  if (bar) bar->setVisible(show);
}

void CKvFrameWnd::OnClose() {
  // Inside a close event the answer is the event's; otherwise start one.
  if (m_bInCloseEvent) {
    // Tells closeEvent to accept; a derived OnClose that returns without reaching the base leaves
    // the window open.
    m_bCloseAccepted = true;
    return;
  }
  // close() raises a close event, which comes back here through closeEvent with m_bInCloseEvent
  // set.
  close();
}

bool CKvFrameWnd::PreTranslateMessage(QWidget*, QKeyEvent*) { return false; }

bool CKvFrameWnd::eventFilter(QObject* watched, QEvent* event) {
  // Once per key: when it reaches the focused window, before that window handles it.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched == QApplication::focusWidget()) {
    auto* target = static_cast<QWidget*>(watched);
    // Only widgets inside this frame's window are offered; a true answer stops the key before the
    // widget sees it.
    if (target->window() == this && PreTranslateMessage(target, static_cast<QKeyEvent*>(event))) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool CKvFrameWnd::RouteCommand(unsigned) { return false; }

bool CKvFrameWnd::RouteUpdateCommand(CUpdateCommandEvent&) { return false; }

bool CKvFrameWnd::event(QEvent* event) {
  if (event->type() == CCommandEvent::EventType()) {
    auto* command = static_cast<CCommandEvent*>(event);
    // Qt is always told the event was processed; whether a handler took the command travels back
    // to the sender in m_bHandled.
    command->m_bHandled = RouteCommand(command->m_nID);
    return true;
  }
  if (event->type() == CUpdateCommandEvent::EventType()) {
    auto* state = static_cast<CUpdateCommandEvent*>(event);
    state->m_bHandled = RouteUpdateCommand(*state);
    return true;
  }
  return QMainWindow::event(event);
}

void CKvFrameWnd::closeEvent(QCloseEvent* event) {
  // Every close (window manager, quit, close()) goes through OnClose, which derived frames
  // replace; the window closes when some OnClose reaches the base.
  m_bInCloseEvent = true;
  m_bCloseAccepted = false;
  OnClose();
  m_bInCloseEvent = false;
  // An ignored event keeps the window open.
  event->setAccepted(m_bCloseAccepted);
}
