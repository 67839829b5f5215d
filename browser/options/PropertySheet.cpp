/*
 * Runs a tabbed dialog whose pages are built lazily. A page's controls are made only when its tab
 * is first shown or selected, through EnsureCreated, and OK applies only the pages that were
 * created. Pages are kept in m_pages as plain pointers, in the same order as their tabs.
 */
#include "browser/options/PropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "res/ResourceIds.h"

CPropertyPage::CPropertyPage(unsigned nIDTemplate, const QString& caption)
    : m_nIDTemplate(nIDTemplate), m_strCaption(caption) {
  setObjectName(QString::number(nIDTemplate));
  // Pages place their controls by dialog units, without layouts: the page keeps its template's size.
  setMinimumSize(DialogUnitsToPixels(0, 0, 210, 154).size());
}

bool CPropertyPage::EnsureCreated() {
  if (m_bCreated) return true;
  // The flag is set before CreateControls, so any reentrant call during creation returns at once
  // instead of building the page twice.
  m_bCreated = true;
  CreateControls();
  return OnInitDialog();
}

bool CPropertyPage::UpdateData(bool bSave) {
  DoDataExchange(bSave);
  return true;
}

QWidget* CPropertyPage::GetDlgItem(unsigned id) const { return findChild<QWidget*>(QString::number(id)); }

bool CPropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CPropertyPage::DoDataExchange(bool) {}

// The base version never refuses, because UpdateData always returns true.
bool CPropertyPage::OnApply() { return UpdateData(true); }

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, unsigned selectPage)
    : CDialog(0, parent), m_pTabs(new QTabWidget(this)), m_nStartPage(selectPage) {
  setWindowTitle(caption);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QString::number(IDCANCEL));
  connect(ok, &QPushButton::clicked, this, [this] { done(IDOK); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
  // A page's controls are made the first time its tab is shown.
  connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 0 && index < GetPageCount()) GetPage(index)->EnsureCreated();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTabs);
  layout->addWidget(buttons);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  m_pages.push_back(page);
  // The first addTab makes its tab current; blocking the signal stops that from creating the page
  // before the sheet is shown.
  QSignalBlocker quiet(m_pTabs);
  m_pTabs->addTab(page, page->Caption());
}

int CPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

bool CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  m_pTabs->setCurrentIndex(index);
  // The page is created directly because selecting the tab that is already current emits no
  // currentChanged, as happens with page 0 after AddPage.
  GetPage(index)->EnsureCreated();
  return true;
}

bool CPropertySheet::OnInitDialog() {
  // A start page past the end falls back to 0: selectPage 7 with four pages opens page 0. With no
  // pages, nothing is selected.
  SetActivePage(static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0);
  return true;
}

void CPropertySheet::DoDataExchange(bool bSave) {
  if (!bSave) return;
  for (CPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnApply();
}
