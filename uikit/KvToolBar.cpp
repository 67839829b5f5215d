/*
 * Fills tool bars from tool bar resources, where each entry is a command id or 0 for a separator.
 * Buttons come from a CCommandActions registry, so they share actions with menus. Every live bar
 * is kept in a file-wide set, so ResetAll can reload each bar that has loaded a resource.
 */
#include "uikit/KvToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <set>

#include "res/ToolBars.h"
#include "uikit/CommandActions.h"
#include "uikit/KvFrameWnd.h"

bool CKvToolBar::m_bAltCustomization = false;

namespace {

// Built on first use; the constructor inserts and the destructor erases, so the set holds only
// live bars.
std::set<CKvToolBar*>& AllBars() {
  static std::set<CKvToolBar*> bars;
  return bars;
}

}  // namespace

CKvToolBar::CKvToolBar(QWidget* parent) : QToolBar(parent) { AllBars().insert(this); }

CKvToolBar::~CKvToolBar() { AllBars().erase(this); }

bool CKvToolBar::CreateEx(QWidget* parent, unsigned, unsigned style, unsigned id) {
  m_nID = id;
  setObjectName(QString::number(id));
  setIconSize(QSize(16, 16));
  // Of the style bits only CBRS_GRIPPER is used here; it decides whether the bar can be moved.
  setMovable((style & CBRS_GRIPPER) != 0);
  if (auto* frame = qobject_cast<QMainWindow*>(parent)) {
    frame->addToolBar(Qt::TopToolBarArea, this);
  } else if (parent) {
    setParent(parent);
  }
  setVisible(true);
  return true;
}

bool CKvToolBar::LoadToolBar(unsigned id) {
  // A bar not yet inside a CKvFrameWnd has no registry to draw from and fails.
  auto* frame = qobject_cast<CKvFrameWnd*>(window());
  if (!frame) return false;
  return LoadToolBar(id, frame->CommandActions());
}

bool CKvToolBar::LoadToolBar(unsigned id, CCommandActions& actions) {
  const ToolBarRes* res = FindToolBarRes(id);
  if (!res) return false;
  // Cleared only after the resource is found, so an unknown id leaves the current buttons in
  // place.
  clear();
  setIconSize(QSize(res->buttonSize, res->buttonSize));
  for (unsigned command : res->buttons) {
    if (command == 0) {
      addSeparator();
    } else {
      addAction(actions.Action(command));
    }
  }
  // Remembered so ResetAll can rebuild from the same resource.
  m_nResourceId = id;
  return true;
}

void CKvToolBar::ResetAll() {
  for (CKvToolBar* bar : AllBars()) {
    // Bars that never loaded a resource, or are not in a CKvFrameWnd, are skipped.
    if (!bar->m_nResourceId) continue;
    if (auto* frame = qobject_cast<CKvFrameWnd*>(bar->window()))
      bar->LoadToolBar(bar->m_nResourceId, frame->CommandActions());
  }
}
