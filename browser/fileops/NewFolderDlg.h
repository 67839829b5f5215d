#pragma once

#include <QString>

#include "fw/Dialog.h"

class QLineEdit;

// Dialog 135 "새폴더 생성": asks for the name of a new folder; on OK the name is in m_strName.
class CNewFolderDlg : public CDialog {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 135;
  static constexpr unsigned IDC_FOLDER_NAME = 1008;

  explicit CNewFolderDlg(QWidget* parent = nullptr);

  void DoDataExchange(bool bSave) override;

  QString m_strName;

private:
  QLineEdit* m_pEdit;
};
