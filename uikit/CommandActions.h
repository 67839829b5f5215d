#pragma once

#include <QObject>
#include <QPointer>
#include <map>

class QAction;
class QMenu;

// One QAction per command id for a window: menus and tool bars show the same action, so an
// update handler's state reaches both. Triggering an action sends its command to the target.
class CCommandActions : public QObject {
  Q_OBJECT
public:
  explicit CCommandActions(QObject* target, QObject* parent = nullptr);

  // The action of the id, made on first use; text, when given, becomes its menu text.
  QAction* Action(unsigned id, const QString& text = QString());
  QAction* Find(unsigned id) const;
  QObject* Target() const { return m_target; }

  // Asks the target for the state of every action (as before a menu shows and when idle).
  void UpdateAll();
  void Update(QAction* action);
  // Updates the actions of the menu just before it opens.
  void UpdateMenu(QMenu* menu);

  static unsigned CommandOf(const QAction* action);
  // Off for menus whose runner delivers the chosen command itself.
  void SetSendOnTrigger(bool send) { m_bSendOnTrigger = send; }

private:
  QPointer<QObject> m_target;
  std::map<unsigned, QAction*> m_actions;
  bool m_bSendOnTrigger = true;
};
