/*
 * Creates a dock bar that carries its default side and size for the frame. Create stores the side
 * in the "defaultDockArea" property, which CKvFrameWnd::DockControlBar reads. sizeHint returns the
 * default size. Derived bars build their children in OnCreate, which can refuse creation.
 */
#include "uikit/KvSizingControlBar.h"

#include "uikit/KvFrameWnd.h"

CKvSizingControlBar::CKvSizingControlBar(QWidget* parent) : QDockWidget(parent) {}

bool CKvSizingControlBar::Create(const QString& caption, QWidget* parent, QSize defaultSize, bool gripper, unsigned id,
                                 unsigned style) {
  if (parent && parent != parentWidget()) setParent(parent);
  setWindowTitle(caption);
  setObjectName(QString::number(id));
  m_nID = id;
  m_defaultSize = defaultSize;
  // Stored as an int; for example CBRS_ALIGN_RIGHT (0x4000) becomes RightDockWidgetArea.
  setProperty("defaultDockArea", static_cast<int>(DockAreaFromStyle(style)));
  // Without a gripper the bar can be closed but not moved, until EnableDocking with at least one
  // side adds movability.
  setFeatures(gripper ? (QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable)
                      : QDockWidget::DockWidgetClosable);
  // Only -1 aborts, returning false before the bar is shown; any other value continues.
  if (OnCreate() == -1) return false;
  setVisible(true);
  return true;
}

void CKvSizingControlBar::EnableDocking(unsigned sides) {
  Qt::DockWidgetAreas areas;
  if (sides & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (sides & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  if (sides & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (sides & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  setAllowedAreas(areas);
  // Only ever adds Movable; passing no sides leaves the existing features as they were.
  setFeatures(features() | (areas ? QDockWidget::DockWidgetMovable : QDockWidget::NoDockWidgetFeatures));
}

QSize CKvSizingControlBar::sizeHint() const {
  // An invalid size, such as a default-constructed one, falls back to Qt's own hint.
  return m_defaultSize.isValid() ? m_defaultSize : QDockWidget::sizeHint();
}
