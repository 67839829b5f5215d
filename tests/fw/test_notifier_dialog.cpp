/*
 * Checks that CNotifierCapture catches AfxMessageBox, records each call's text, caption and type
 * in order, and returns its chosen answer. Also checks that CDialog::DoModal hands the dialog to a
 * substituted modal runner after filling its controls, and copies the controls back only when the
 * run ends with IDOK.
 */
#include <QLineEdit>

#include "fw/Dialog.h"
#include "fw/NotifierCapture.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

TEST(Notifier, CaptureRecordsTextAndGivesTheAnswer) {
  CNotifierCapture capture(IDNO);
  // The answer given to the capture's constructor is returned until SetAnswer changes it.
  EXPECT_EQ(AfxMessageBox(QString::fromUtf8("현재 파일을 읽을 수 없습니다."), MB_YESNO), IDNO);
  capture.SetAnswer(IDYES);
  EXPECT_EQ(AfxMessageBox(QStringLiteral("second"), MB_YESNO | MB_ICONQUESTION), IDYES);
  ASSERT_EQ(capture.Messages().size(), 2u);
  EXPECT_EQ(capture.Messages()[0].text, QString::fromUtf8("현재 파일을 읽을 수 없습니다."));
  // No caption was passed, so the program's name is expected as the caption.
  EXPECT_EQ(capture.Messages()[0].caption, QStringLiteral("Tessary"));
  EXPECT_EQ(capture.Messages()[1].type, MB_YESNO | MB_ICONQUESTION);
}

namespace {

class NameDialog : public CDialog {
public:
  // The object name "1001" is what lets GetDlgItem(1001) find this edit.
  NameDialog() : CDialog(300), m_pEdit(new QLineEdit(this)) { m_pEdit->setObjectName("1001"); }
  void DoDataExchange(bool bSave) override {
    // True copies the control into the member; false fills the control from the member.
    if (bSave)
      m_strName = m_pEdit->text();
    else
      m_pEdit->setText(m_strName);
  }
  QLineEdit* m_pEdit;
  QString m_strName = QStringLiteral("first");
};

}  // namespace

TEST(Dialog, ModalRunnerSeesInitialisedControlsAndOkStoresThem) {
  CDialog::SetModalRunner([](CDialog* dialog) {
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(1001));
    // Seeing "first" here shows that DoModal filled the controls before the runner ran.
    EXPECT_EQ(edit->text(), QStringLiteral("first"));
    edit->setText(QStringLiteral("second"));
    return static_cast<int>(IDOK);
  });
  NameDialog ok;
  EXPECT_EQ(ok.DoModal(), static_cast<int>(IDOK));
  EXPECT_EQ(ok.m_strName, QStringLiteral("second"));

  CDialog::SetModalRunner([](CDialog* dialog) {
    qobject_cast<QLineEdit*>(dialog->GetDlgItem(1001))->setText(QStringLiteral("third"));
    return static_cast<int>(IDCANCEL);
  });
  NameDialog cancelled;
  EXPECT_EQ(cancelled.DoModal(), static_cast<int>(IDCANCEL));
  // The cancelled run leaves the member at its initial value even though the edit was changed.
  EXPECT_EQ(cancelled.m_strName, QStringLiteral("first"));
  // Puts back the default runner, so later tests do not call these lambdas.
  CDialog::SetModalRunner(CDialog::ModalRunner());
}
