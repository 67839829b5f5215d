#pragma once

#include <QString>

#include "fw/Dialog.h"

class CKvURLLinkButton;
class QPlainTextEdit;

// The about box: version, rights, the notice, and links to the home page and the contact mail.
class CAboutDlg : public CDialog {
  Q_OBJECT
public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

  CKvURLLinkButton* m_btnHomePage;  // control 1002
  CKvURLLinkButton* m_btnMail;      // control 1000
  QString m_strNotice;              // edit 1001

private:
  void FitLinks();

  QPlainTextEdit* m_pNoticeEdit;
};

QString AboutHomePageUrl();
QString AboutMailUrl();
