#include "app/FramePlacement.h"

#include <QByteArray>
#include <QWidget>

#include "fw/Profile.h"

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kKey = QStringLiteral("WindowPlacement");
}  // namespace

void SaveFramePlacement(const QWidget& frame) {
  CProfile::WriteString(kSection, kKey, QString::fromLatin1(frame.saveGeometry().toBase64()));
}

bool RestoreFramePlacement(QWidget& frame) {
  const QString stored = CProfile::GetString(kSection, kKey);
  if (stored.isEmpty()) return false;
  // Qt checks the bytes and fits the window onto the screens there are now.
  return frame.restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
}
