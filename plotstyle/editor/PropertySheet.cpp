/*
 * A tabbed sheet whose pages are built late. A page creates its controls and runs OnInitDialog
 * only when it first becomes active; before the sheet is built, SetActivePage only remembers the
 * index. OK and Cancel call the handlers of the pages that were created, then close the sheet.
 * After the modal loop ends, DoModal runs OnDestroy once on each page that was created.
 */
#include "plotstyle/editor/PropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "res/ResourceIds.h"

CPropertyPage::CPropertyPage(unsigned nIDTemplate, const QString& caption)
    : m_nIDTemplate(nIDTemplate), m_caption(caption) {
  // The numeric object name lets GetDlgItem find controls by their id.
  setObjectName(QString::number(nIDTemplate));
}

QWidget* CPropertyPage::GetDlgItem(unsigned id) const { return findChild<QWidget*>(QString::number(id)); }

void CPropertyPage::CreatePage() {
  // The flags make creation happen once, and controls are never built twice.
  if (m_bCreated) return;
  if (!m_bControls) {
    CreateControls();
    m_bControls = true;
  }
  m_bCreated = true;
  OnInitDialog();
}

void CPropertyPage::DestroyPage() {
  // Only a page that was created is destroyed, and only once.
  if (!m_bCreated || m_bDestroyed) return;
  m_bDestroyed = true;
  OnDestroy();
}

bool CPropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CPropertyPage::DoDataExchange(bool) {}

bool CPropertyPage::UpdateData(bool bSave) {
  DoDataExchange(bSave);
  return true;
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int nSelectPage)
    : CDialog(0, parent), m_nStartPage(nSelectPage) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  m_pTabs = new QTabWidget(this);
  layout->addWidget(m_pTabs);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  cancel->setObjectName(QString::number(IDCANCEL));
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &CPropertySheet::PressOK);
  connect(cancel, &QPushButton::clicked, this, &CPropertySheet::PressCancel);
  connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

// The pages are members of the derived sheets and go before this base: a deleted child widget
// leaves its parent by itself.
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
  m_pages.push_back(page);
  // Blocking signals keeps the adding of a tab, which can make it current, from creating the page
  // at that moment.
  QSignalBlocker block(m_pTabs);
  m_pTabs->addTab(page, page->GetCaption());
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before the sheet is built there are no live tabs, so the remembered start page counts as active.
int CPropertySheet::GetActiveIndex() const { return m_bBuilt ? m_pTabs->currentIndex() : m_nStartPage; }

bool CPropertySheet::SetActivePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (!m_bBuilt) {
    m_nStartPage = index;
    return true;
  }
  if (m_pTabs->currentIndex() != index) m_pTabs->setCurrentIndex(index);  // OnTabChanged makes it
  // Also needed when the tab was already current: no change signal fires then, and CreatePage
  // ignores a page that already exists.
  page->CreatePage();
  return true;
}

void CPropertySheet::OnTabChanged(int index) {
  if (!m_bBuilt) return;
  if (CPropertyPage* page = GetPage(index)) page->CreatePage();
}

bool CPropertySheet::OnInitDialog() {
  m_bBuilt = true;
  // A start index at or past the page count falls back to the first page.
  SetActivePage(m_nStartPage < GetPageCount() ? m_nStartPage : 0);
  return true;
}

int CPropertySheet::DoModal() {
  int result = CDialog::DoModal();
  DestroyPages();
  return result;
}

void CPropertySheet::PressOK() {
  for (CPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnOK();
  done(QDialog::Accepted);
}

void CPropertySheet::PressCancel() {
  for (CPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnCancel();
  done(QDialog::Rejected);
}

void CPropertySheet::DestroyPages() {
  for (CPropertyPage* page : m_pages) page->DestroyPage();
}
