#pragma once

#include <QString>

#include "fw/Dialog.h"

class QLineEdit;

// Dialog 142: one line of comment on a file. The caller sets the caption text and the comment
// before running it; on OK the edit's text is in m_strComment.
class CCommentDlg : public CDialog {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 142;
  static constexpr unsigned IDC_COMMENT = 1019;

  explicit CCommentDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

  QString m_strComment;
  QString m_strCaption;

private:
  QLineEdit* m_pEdit;
};
