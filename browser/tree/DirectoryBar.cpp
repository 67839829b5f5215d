#include "browser/tree/DirectoryBar.h"

#include <QDir>
#include <QFileInfo>

#include "browser/tree/RefreshTarget.h"
#include "browser/tree/ShellTreeCtrl.h"
#include "fw/Profile.h"

namespace {
constexpr unsigned IDC_SHELL_TREE = 101;
}

CDirectoryBar::CDirectoryBar(QWidget* parent) : CKvSizingControlBar(parent), m_pTree(new CShellTreeCtrl(this)) {
  m_pTree->setObjectName(QString::number(IDC_SHELL_TREE));
  connect(m_pTree, &CShellTreeCtrl::SelectionChanged, this, &CDirectoryBar::OnSelChanged);
}

CDirectoryBar::~CDirectoryBar() {
  if (!m_bLeaveStoredFolder)
    CProfile::WriteString(QStringLiteral("PrgOption"), QStringLiteral("CURDIR"), m_strCurFolder);
  // The tree goes first and quietly: no selection change may reach a bar that is going away.
  m_pTree->blockSignals(true);
  delete m_pTree;
}

int CDirectoryBar::OnCreate() {
  setWidget(m_pTree);
  m_pTree->FillFromDesktop();
  return 0;
}

void CDirectoryBar::OnSelChanged() {
  if (m_pTree->m_bInSelectPath) return;
  m_strPrevFolder = m_strCurFolder;
  QString path;
  m_strCurFolder = m_pTree->GetSelectedPath(path) ? path : QString();
  if (m_pRefreshTarget && !m_bSelecting) m_pRefreshTarget->PostRefreshList();
}

void CDirectoryBar::SelectParentFolder() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  if (!item) return;
  if (item->parent()) {
    m_pTree->setCurrentItem(item->parent());
    return;
  }
  // A root that is a folder of the disk (the home folder) has its parent on the disk, under the
  // computer.
  const QString path = CShellTreeCtrl::ItemPath(item);
  if (!CShellTreeCtrl::IsFileSystemItem(item) || path.isEmpty() || QDir(path).isRoot()) return;
  m_pTree->SelectPath(QFileInfo(QDir::cleanPath(path)).absolutePath());
}
