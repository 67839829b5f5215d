/*
 * Registers each custom event type once and wraps Qt's immediate send and queued post for command
 * events. The state query returns the event after any handler has filled it in.
 */
#include "uikit/CommandEvent.h"

#include <QCoreApplication>
#include <QPointer>

QEvent::Type CCommandEvent::EventType() {
  // Registered on the first call only; the static makes every later call return the same type.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type CUpdateCommandEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool SendCommand(QObject* target, unsigned id) {
  if (!target) return false;
  CCommandEvent event(id);
  QCoreApplication::sendEvent(target, &event);
  // sendEvent is synchronous, so the handler's m_bHandled is already set when it is read here.
  return event.m_bHandled;
}

void PostCommand(QObject* target, unsigned id) {
  if (!target) return;
  // Heap-allocated because Qt's event queue takes ownership of a posted event and deletes it after
  // delivery.
  QCoreApplication::postEvent(target, new CCommandEvent(id));
}

CUpdateCommandEvent QueryCommandState(QObject* target, unsigned id) {
  CUpdateCommandEvent event(id);
  if (target) QCoreApplication::sendEvent(target, &event);
  // A null target or an unanswered query leaves the command disabled.
  if (!event.m_bHandled) event.m_bEnabled = false;
  return event;
}
