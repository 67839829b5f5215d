/*
 * Keeps the main window's geometry between runs as base64 text in the settings and puts it back.
 * It also fits a window that is neither maximized nor full screen into the available area of a
 * screen, less the room kept for the frame decoration. FitFrameToScreen uses FitRectToArea for the
 * arithmetic.
 */
#include "app/FramePlacement.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "fw/Profile.h"

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kKey = QStringLiteral("WindowPlacement");
}  // namespace

void SaveFramePlacement(const QWidget& frame) {
  // saveGeometry returns binary bytes; base64 turns them into Latin-1 text that a profile string
  // can hold.
  CProfile::WriteString(kSection, kKey, QString::fromLatin1(frame.saveGeometry().toBase64()));
}

bool RestoreFramePlacement(QWidget& frame) {
  const QString stored = CProfile::GetString(kSection, kKey);
  if (stored.isEmpty()) return false;
  // Qt checks the bytes and fits the window onto the screens there are now.
  return frame.restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
}

QRect FitRectToArea(const QRect& rect, const QRect& area) {
  // An empty area leaves the rectangle as it is.
  if (area.isEmpty()) return rect;
  const int w = std::min(rect.width(), area.width()), h = std::min(rect.height(), area.height());
  // The size is cut to the area first, so the clamp's upper bound is never below its lower one.
  // Example: with area x 0 to 1920, a rectangle at x 1800 and 400 wide moves to x 1520.
  const int x = std::clamp(rect.x(), area.left(), area.left() + area.width() - w);
  const int y = std::clamp(rect.y(), area.top(), area.top() + area.height() - h);
  return {x, y, w, h};
}

void FitFrameToScreen(QWidget& frame) {
  if (frame.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect geometry = frame.geometry();
  QScreen* screen = QGuiApplication::screenAt(geometry.center());
  if (!screen) {
    // Off every screen (a screen that is gone): the one nearest to it.
    qint64 best = -1;
    for (QScreen* candidate : QGuiApplication::screens()) {
      const QPoint d = candidate->availableGeometry().center() - geometry.center();
      // Squared distance between the two centres, computed in 64 bits so large coordinates cannot
      // overflow int.
      const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
      if (best < 0 || distance < best) best = distance, screen = candidate;
    }
  }
  if (!screen) return;
  const QRect area = screen->availableGeometry().marginsRemoved(kFrameDecoration);
  const QRect fitted = FitRectToArea(geometry, area);
  // Geometry is set only when the fit changed something.
  if (fitted != geometry) frame.setGeometry(fitted);
}
