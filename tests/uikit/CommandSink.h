/*
 * Test window that records, in order, the id of each CCommandEvent it receives and answers each
 * CUpdateCommandEvent. It marks both kinds handled and passes every other event on to QWidget.
 */
#pragma once

#include <QWidget>
#include <vector>

#include "uikit/CommandEvent.h"

// A window that records the commands sent to it and answers state queries.
class CommandSink : public QWidget {
public:
  std::vector<unsigned> m_commands;
  unsigned m_disabled = 0;

protected:
  bool event(QEvent* e) override {
    if (e->type() == CCommandEvent::EventType()) {
      auto* c = static_cast<CCommandEvent*>(e);
      m_commands.push_back(c->m_nID);
      c->m_bHandled = true;
      return true;
    }
    if (e->type() == CUpdateCommandEvent::EventType()) {
      auto* u = static_cast<CUpdateCommandEvent*>(e);
      u->m_bHandled = true;
      // Only the one id held in m_disabled reports disabled; while m_disabled is 0, every nonzero
      // id reports enabled.
      u->m_bEnabled = u->m_nID != m_disabled;
      return true;
    }
    return QWidget::event(e);
  }
};
