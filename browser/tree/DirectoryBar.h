#pragma once

#include <QString>

#include "uikit/KvSizingControlBar.h"

class CShellTreeCtrl;
class IFolderRefreshTarget;

// The docking bar "디렉토리": the folder tree, the current and previous folder, and the refresh
// of the file list when the user selects a folder.
class CDirectoryBar : public CKvSizingControlBar {
  Q_OBJECT
public:
  explicit CDirectoryBar(QWidget* parent = nullptr);
  // Remembers the current folder for the next run.
  ~CDirectoryBar() override;

  // Where refreshes go (the main frame); none when null.
  void SetRefreshTarget(IFolderRefreshTarget* target) { m_pRefreshTarget = target; }
  void OnSelChanged();
  void SelectParentFolder();
  // The folder stored from the last run stays as it is when this bar goes (a start that failed
  // before its window showed never had a folder of the user's).
  void LeaveStoredFolder() { m_bLeaveStoredFolder = true; }

  CShellTreeCtrl* m_pTree;
  bool m_bSelecting = false;  // set around a typed path's selection: folders follow, no refresh
  QString m_strCurFolder;     // folder path (no trailing "/" except "/"), or a root's name, or empty
  QString m_strPrevFolder;

protected:
  int OnCreate() override;

private:
  IFolderRefreshTarget* m_pRefreshTarget = nullptr;
  bool m_bLeaveStoredFolder = false;
};
