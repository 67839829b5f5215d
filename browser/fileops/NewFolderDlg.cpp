/*
 * Builds the new-folder dialog in code: a fixed-size window laid out in dialog units, with a
 * label, one line edit and two buttons. OK closes the dialog with code 1 and Cancel with code 2.
 * DoDataExchange moves the typed name between the edit and m_strName, in the direction that bSave
 * picks.
 */
#include "browser/fileops/NewFolderDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "util/qt/FontByFace.h"

CNewFolderDlg::CNewFolderDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("새폴더 생성"));
  setFont(CreateFontByFace(QStringLiteral("굴림"), 12));
  setFixedSize(DialogUnitsToPixels(0, 0, 187, 39).size());

  auto* label = new QLabel(QStringLiteral("생성할 디렉토리명 :"), this);
  label->setGeometry(DialogUnitsToPixels(5, 3, 64, 8));
  m_pEdit = new QLineEdit(this);
  // The edit and the two buttons are named by their control numbers. The buttons' names, 1 and 2,
  // match the codes their clicks pass to done().
  m_pEdit->setObjectName(QString::number(IDC_FOLDER_NAME));
  m_pEdit->setGeometry(DialogUnitsToPixels(4, 19, 126, 14));
  auto* ok = new QPushButton(QStringLiteral("확 인"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(DialogUnitsToPixels(134, 4, 50, 14));
  auto* cancel = new QPushButton(QStringLiteral("취 소"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(DialogUnitsToPixels(134, 21, 50, 14));
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

// A true bSave copies the edit's text into m_strName; false puts m_strName into the edit.
void CNewFolderDlg::DoDataExchange(bool bSave) {
  if (bSave) {
    m_strName = m_pEdit->text();
  } else {
    m_pEdit->setText(m_strName);
  }
}
