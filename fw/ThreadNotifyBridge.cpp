/*
 * Posts each worker notice as a queued call on the bridge's thread, where the stored handler, if
 * set, receives it.
 */
#include "fw/ThreadNotifyBridge.h"

#include <QMetaObject>

CThreadNotifyBridge::CThreadNotifyBridge(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

void CThreadNotifyBridge::PostNotice(CThreadNotice notice) {
  // Queued: the worker never waits for the receiver.
  QMetaObject::invokeMethod(
      this,
      [this, notice = std::move(notice)] {
        if (m_handler) m_handler(notice);
      },
      Qt::QueuedConnection);
}
