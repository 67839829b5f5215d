#include "uikit/StatusBarEx.h"

#include <QLabel>
#include <QMainWindow>

#include "res/StringTable.h"

void CPaneInfo::SetMode(unsigned mode) {
  m_nMode = mode;
  Apply();
}

void CPaneInfo::SetFgColor(unsigned color, unsigned) {
  m_fg = ColorFromRef(color);
  Apply();
}

void CPaneInfo::SetBkColor(unsigned color, unsigned) {
  m_bk = ColorFromRef(color);
  Apply();
}

void CPaneInfo::Apply() {
  QString sheet;
  if (m_fg.isValid()) sheet += QStringLiteral("color: %1;").arg(m_fg.name());
  if (m_bk.isValid()) sheet += QStringLiteral("background-color: %1;").arg(m_bk.name());
  m_pLabel->setStyleSheet(sheet.isEmpty() ? QString() : QStringLiteral("QLabel { %1 }").arg(sheet));
}

CStatusBarEx::CStatusBarEx(QWidget* parent) : QStatusBar(parent) {}

CStatusBarEx::~CStatusBarEx() {
  for (Pane& pane : m_panes) delete pane.info;
}

bool CStatusBarEx::CreateStatusBar(QWidget* parent, const unsigned* indicators, int count, unsigned) {
  if (count < 0 || (count > 0 && !indicators)) return false;
  if (auto* frame = qobject_cast<QMainWindow*>(parent)) {
    // A frame shows one status bar of its own; further bars go below the central area as widgets.
    if (!frame->statusBar() || frame->findChild<CStatusBarEx*>() == this || !frame->findChild<CStatusBarEx*>())
      frame->setStatusBar(this);
    else
      setParent(parent);
  } else if (parent) {
    setParent(parent);
  }
  setSizeGripEnabled(false);
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel(LoadStringRes(indicators[i]), this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    addPermanentWidget(label);
    m_panes.push_back(Pane{indicators[i], label, new CPaneInfo(label)});
  }
  setVisible(true);
  return true;
}

void CStatusBarEx::SetPaneInfo(int index, unsigned id, unsigned style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[index];
  pane.id = id;
  removeWidget(pane.label);
  pane.label->setMinimumWidth(width);
  if (style & SBPS_STRETCH) {
    pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
    addPermanentWidget(pane.label, 1);
  } else {
    pane.label->setMaximumWidth(width);
    addPermanentWidget(pane.label, 0);
  }
  pane.label->show();
  // Re-adding moves a pane to the end: put the later panes back behind it.
  for (int i = index + 1; i < GetCount(); ++i) {
    removeWidget(m_panes[i].label);
    addPermanentWidget(m_panes[i].label, m_panes[i].label->maximumWidth() == QWIDGETSIZE_MAX ? 1 : 0);
    m_panes[i].label->show();
  }
  // Taking a widget out of a status bar hides it, and Qt's bookkeeping of the re-added panes can
  // leave an earlier one hidden: every pane shows once the order is back.
  for (Pane& each : m_panes) each.label->show();
}

CPaneInfo* CStatusBarEx::GetPaneInfoEx(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_panes[index].info;
}

bool CStatusBarEx::SetPaneText(int index, const QString& text) {
  if (index < 0 || index >= GetCount()) return false;
  m_panes[index].label->setText(text);
  return true;
}

QString CStatusBarEx::GetPaneText(int index) const {
  if (index < 0 || index >= GetCount()) return QString();
  return m_panes[index].label->text();
}

unsigned CStatusBarEx::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_panes[index].id;
}

QWidget* CStatusBarEx::PaneWidget(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_panes[index].label;
}
