/*
 * Holds the program options page. CreateControls builds its fixed-position widgets, and
 * DoDataExchange copies the preview switch and the font folder between those widgets and the
 * public members. The hidden colour selector is loaded in OnInitDialog and read back only in
 * OnApply.
 */
#include "browser/options/PrgOptPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "uikit/ColorSelector.h"
#include "uikit/FolderDialog.h"

CPrgOptPage::CPrgOptPage() : CPropertyPage(IDD, QStringLiteral("환경설정")) {}

void CPrgOptPage::CreateControls() {
  m_pPreview = new QCheckBox(QStringLiteral("클릭시 DWG,DXF 파일 읽어서 보이기 (해제시 이미지로만 보임)"), this);
  m_pPreview->setObjectName(QString::number(IDC_PREVIEW));
  m_pPreview->setGeometry(DialogUnitsToPixels(2, 5, 208, 15));
  auto* label = new QLabel(QStringLiteral("SHX 폰트 디렉토리 :"), this);
  label->setGeometry(DialogUnitsToPixels(4, 23, 67, 10));
  m_pFontDir = new QLineEdit(this);
  m_pFontDir->setObjectName(QString::number(IDC_FONTDIR));
  m_pFontDir->setGeometry(DialogUnitsToPixels(2, 34, 190, 14));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QString::number(IDC_BROWSE_FONTDIR));
  browse->setGeometry(DialogUnitsToPixels(195, 34, 10, 14));
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFontDir(); });
  // The colour stays hidden: the page only carries the stored value through.
  auto* colorLabel = new QLabel(QStringLiteral("자세히 보기 화면 배경색 : "), this);
  colorLabel->setGeometry(DialogUnitsToPixels(6, 80, 85, 9));
  colorLabel->hide();
  m_colorSelector = new CColorSelector(this);
  m_colorSelector->setObjectName(QString::number(IDC_BKCOLOR));
  m_colorSelector->setGeometry(DialogUnitsToPixels(4, 93, 203, 60));
  m_colorSelector->hide();
}

bool CPrgOptPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The colour is not part of DoDataExchange, so the stored value is pushed into the selector
  // here.
  m_colorSelector->SelectColor(m_crViewBkColor);
  return true;
}

void CPrgOptPage::DoDataExchange(bool bSave) {
  if (bSave) {
    m_bPreview = m_pPreview->isChecked() ? 1 : 0;
    m_strFontDir = m_pFontDir->text();
  } else {
    m_pPreview->setChecked(m_bPreview != 0);
    m_pFontDir->setText(m_strFontDir);
  }
}

bool CPrgOptPage::OnApply() {
  UpdateData(true);
  // Saves the widgets, then takes the colour from the selector, so the colour member changes only
  // on apply.
  m_crViewBkColor = m_colorSelector->GetColor();
  return true;
}

void CPrgOptPage::OnBrowseFontDir() {
  CFolderDialog dlg(nullptr, 0, nullptr);
  // Reading the widgets first makes the dialog start at a folder typed into the field but not yet
  // saved.
  UpdateData(true);
  dlg.SetInitialFolder(m_strFontDir);  // it opens where the fonts are now
  // Any result other than 1 leaves both the stored folder and the field as they were.
  if (dlg.DoModal() != 1) return;
  m_strFontDir = dlg.GetPathName();
  UpdateData(false);
}
