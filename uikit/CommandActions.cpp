/*
 * Keeps one QAction per command id in a map, created on first request by Action. Each action
 * stores its id in data() so CommandOf can recover it. Update queries the target through
 * QueryCommandState and copies enabled, check and text onto the action. Triggering an action sends
 * its command only while sending is on and the target reports the command enabled.
 */
#include "uikit/CommandActions.h"

#include <QAction>
#include <QMenu>

#include "res/CommandIcons.h"
#include "res/StringTable.h"
#include "uikit/CommandEvent.h"

CCommandActions::CCommandActions(QObject* target, QObject* parent) : QObject(parent), m_target(target) {}

// A null action, or one with no id in its data, gives 0, which Update treats as "no command".
unsigned CCommandActions::CommandOf(const QAction* action) { return action ? action->data().toUInt() : 0; }

QAction* CCommandActions::Find(unsigned id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

QAction* CCommandActions::Action(unsigned id, const QString& text) {
  QAction* action = Find(id);
  if (!action) {
    // Actions are parented to this object and are deleted with it; the map does not own them
    // separately.
    action = new QAction(this);
    action->setData(id);
    action->setIcon(CommandIcon(id));
    action->setStatusTip(CommandPrompt(id));
    const QString tip = CommandToolTip(id);
    // When the tool tip text is empty, the prompt serves as both tool tip and text.
    action->setToolTip(tip.isEmpty() ? CommandPrompt(id) : tip);
    action->setText(tip.isEmpty() ? CommandPrompt(id) : tip);
    connect(action, &QAction::triggered, this, [this, id] {
      // A disabled command never runs, whichever way it was reached.
      if (m_bSendOnTrigger && QueryCommandState(m_target, id).m_bEnabled) SendCommand(m_target, id);
    });
    m_actions[id] = action;
  }
  // A given text replaces the current one on every call, including for an action that already
  // exists.
  if (!text.isEmpty()) action->setText(text);
  return action;
}

void CCommandActions::Update(QAction* action) {
  const unsigned id = CommandOf(action);
  if (!id) return;
  const CUpdateCommandEvent state = QueryCommandState(m_target, id);
  action->setEnabled(state.m_bEnabled);
  // Once checkable, an action stays checkable even when the state comes back unchecked.
  action->setCheckable(state.m_nCheck != 0 || action->isCheckable());
  action->setChecked(state.m_nCheck != 0);
  if (state.m_bTextSet) action->setText(state.m_strText);
}

void CCommandActions::UpdateAll() {
  for (auto& [id, action] : m_actions) Update(action);
}

void CCommandActions::UpdateMenu(QMenu* menu) {
  // Submenus and separators are skipped because they carry no command.
  for (QAction* action : menu->actions())
    if (!action->menu() && !action->isSeparator()) Update(action);
}
