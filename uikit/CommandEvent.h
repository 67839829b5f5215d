#pragma once

#include <QEvent>
#include <QString>

class QObject;

// A numeric command delivered to a window, as a menu, tool bar, accelerator or button sends it.
class CCommandEvent : public QEvent {
public:
  explicit CCommandEvent(unsigned id) : QEvent(EventType()), m_nID(id) {}
  static QEvent::Type EventType();
  unsigned m_nID;
  bool m_bHandled = false;
};

// Asks a window for the state of a command's interface items before they are shown.
class CUpdateCommandEvent : public QEvent {
public:
  explicit CUpdateCommandEvent(unsigned id) : QEvent(EventType()), m_nID(id) {}
  static QEvent::Type EventType();
  unsigned m_nID;
  bool m_bHandled = false;  // some handler answered (else the item is disabled)
  bool m_bEnabled = true;
  int m_nCheck = 0;  // 0 unchecked, 1 checked
  bool m_bTextSet = false;
  QString m_strText;
};

// Sends the command to the target at once; true when something handled it.
bool SendCommand(QObject* target, unsigned id);
// Queues the command for the target's thread (the way a posted WM_COMMAND arrives).
void PostCommand(QObject* target, unsigned id);
// Fills the state of a command from the target; returns the answered event.
CUpdateCommandEvent QueryCommandState(QObject* target, unsigned id);
