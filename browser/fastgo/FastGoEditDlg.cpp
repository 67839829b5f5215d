/*
 * Sets up a fixed-size dialog with OK, Cancel and a label over which the edit list box is created,
 * and fills the list from m_pNames when the dialog starts. DoDataExchange(true) rebuilds m_pNames
 * and m_pIds from the list's non-empty items, so both pointers must be set before saving. OK ends
 * the dialog with 1 and Cancel with 2.
 */
#include "browser/fastgo/FastGoEditDlg.h"

#include <QLabel>
#include <QPushButton>

#include "browser/fastgo/FastGoButton.h"
#include "uikit/KvEditListBox.h"
#include "util/qt/FontByFace.h"

CFastGoEditDlg::CFastGoEditDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("빨리가기 메뉴편집"));
  setFont(CreateFontByFace(QStringLiteral("굴림"), 13));
  setFixedSize(DialogUnitsToPixels(0, 0, 187, 177).size());
  auto* ok = new QPushButton(QStringLiteral("확 인"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(DialogUnitsToPixels(20, 160, 50, 14));
  auto* cancel = new QPushButton(QStringLiteral("취 소"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(DialogUnitsToPixels(117, 160, 50, 14));
  auto* placeholder = new QLabel(QStringLiteral("아래 메뉴를 편집하세요"), this);
  placeholder->setObjectName(QString::number(IDC_EDIT_LIST));
  placeholder->setGeometry(DialogUnitsToPixels(3, 3, 180, 151));
  m_pEditList = new CKvEditListBox(this);
  m_pEditList->Create(placeholder);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

bool CFastGoEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pEditList->SetStandardButtons(15);
  // With no name list set, the edit list stays empty.
  if (m_pNames)
    for (const QString& name : *m_pNames) m_pEditList->AddItem(name, 0, -1);
  return true;
}

void CFastGoEditDlg::OnOK() { done(1); }

void CFastGoEditDlg::DoDataExchange(bool bSave) {
  if (bSave && m_pNames && m_pIds) {
    m_pNames->clear();
    m_pIds->clear();
    // Empty items would end the stored list early; only the first entries can be stored.
    for (int i = 0; i < m_pEditList->GetCount() && m_pNames->size() < CFastGoButton::kMaxEntries; ++i) {
      const QString text = m_pEditList->GetItemText(i);
      if (text.isEmpty()) continue;
      // Ids follow the position among the items kept, not the row: items "a", "", "b" give "a"
      // FastGoEntryId(0) and "b" FastGoEntryId(1).
      m_pIds->push_back(static_cast<quint16>(FastGoEntryId(static_cast<int>(m_pNames->size()))));
      m_pNames->append(text);
    }
  }
}
