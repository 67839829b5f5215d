#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "fw/RuntimeClass.h"

// The state of a command's menu items and buttons, filled by update handlers.
class CCmdUI {
public:
  explicit CCmdUI(unsigned id) : m_nID(id) {}
  void Enable(bool bOn = true) { m_bEnabled = bOn; }
  void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
  void SetText(const QString& text) {
    m_strText = text;
    m_bTextSet = true;
  }

  unsigned m_nID;
  bool m_bEnabled = true;
  int m_nCheck = 0;
  bool m_bTextSet = false;
  QString m_strText;
};

// An object that handles numeric commands: a command map of handlers and update handlers,
// registered in constructors (the message-map equivalent).
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  // pCmdUI null: run the command's handler. pCmdUI set: fill the command's state.
  // True when this object (or one it routes to) handles the id.
  virtual bool OnCmdMsg(unsigned id, CCmdUI* pCmdUI);

  bool HasCommandHandler(unsigned id) const;

protected:
  void MapCommand(unsigned id, std::function<void()> handler);
  void MapCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);
  void MapUpdate(unsigned id, std::function<void(CCmdUI*)> handler);

private:
  struct Range {
    unsigned first;
    unsigned last;
    std::function<void(unsigned)> handler;
  };
  std::map<unsigned, std::function<void()>> m_commands;
  std::vector<Range> m_ranges;
  std::map<unsigned, std::function<void(CCmdUI*)>> m_updates;
};
