/*
 * Builds the comment dialog in code, in dialog units: a frame, a prompt, one line edit and OK and
 * Cancel buttons. OK first saves the edit's text into m_strComment through UpdateData(true), then
 * closes with code 1. Cancel closes with code 2 and leaves m_strComment as it was. OnInitDialog
 * replaces the fixed title with m_strCaption, so the caller must set the caption before the dialog
 * starts.
 */
#include "browser/list/CommentDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CCommentDlg::CCommentDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("주석 입력"));
  QFont face(QStringLiteral("NanumGothic"));
  face.setPointSize(10);
  setFont(face);
  const QRect client = DialogUnitsToPixels(0, 0, 250, 55);
  setFixedSize(client.size());

  auto* group = new QGroupBox(this);
  group->setGeometry(DialogUnitsToPixels(3, 0, 245, 52));
  auto* prompt = new QLabel(QStringLiteral("파일에 대한 주석을 입력하세요"), this);
  prompt->setGeometry(DialogUnitsToPixels(8, 11, 189, 16));
  m_pEdit = new QLineEdit(this);
  m_pEdit->setObjectName(QString::number(IDC_COMMENT));
  m_pEdit->setGeometry(DialogUnitsToPixels(8, 30, 189, 15));
  auto* ok = new QPushButton(QStringLiteral("확 인"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(DialogUnitsToPixels(201, 11, 41, 16));
  auto* cancel = new QPushButton(QStringLiteral("취 소"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(DialogUnitsToPixels(201, 30, 41, 16));
  connect(ok, &QPushButton::clicked, this, [this] {
    UpdateData(true);
    done(1);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

bool CCommentDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // An empty m_strCaption leaves the window with an empty title, not the fixed one set in the
  // constructor.
  setWindowTitle(m_strCaption);
  return true;
}

// A true bSave copies the edit's text into m_strComment; false shows m_strComment in the edit.
void CCommentDlg::DoDataExchange(bool bSave) {
  if (bSave) {
    m_strComment = m_pEdit->text();
  } else {
    m_pEdit->setText(m_strComment);
  }
}
