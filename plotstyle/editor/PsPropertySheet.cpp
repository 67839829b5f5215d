/*
 * Runs a tabbed modal dialog whose pages are made only when needed. AddPage puts each page in a
 * QTabWidget, OnInitDialog marks the sheet built and shows the start page, and each later tab
 * switch calls CreatePage. CreatePage builds the controls once and runs the page's OnInitDialog.
 * OK and Cancel call OnOK or OnCancel on made pages only, and DoModal runs OnDestroy on those
 * pages after the modal run ends.
 */
#include "plotstyle/editor/PsPropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "res/ResourceIds.h"

CPsPropertyPage::CPsPropertyPage(unsigned nIDTemplate, const QString& caption)
    : m_nIDTemplate(nIDTemplate), m_caption(caption) {
  setObjectName(QString::number(nIDTemplate));
}

QWidget* CPsPropertyPage::GetDlgItem(unsigned id) const { return findChild<QWidget*>(QString::number(id)); }

// m_bControls and m_bCreated are kept apart so the controls are never built twice. Once a page is
// made, later calls return at once, even after DestroyPage.
void CPsPropertyPage::CreatePage() {
  if (m_bCreated) return;
  if (!m_bControls) {
    CreateControls();
    m_bControls = true;
  }
  m_bCreated = true;
  OnInitDialog();
}

void CPsPropertyPage::DestroyPage() {
  if (!m_bCreated || m_bDestroyed) return;
  m_bDestroyed = true;
  OnDestroy();
}

bool CPsPropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CPsPropertyPage::DoDataExchange(bool) {}

bool CPsPropertyPage::UpdateData(bool bSave) {
  DoDataExchange(bSave);
  return true;
}

CPsPropertySheet::CPsPropertySheet(const QString& caption, QWidget* parent, int nSelectPage)
    : CDialog(0, parent), m_nStartPage(nSelectPage) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  m_pTabs = new QTabWidget(this);
  layout->addWidget(m_pTabs);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  // Naming the buttons by IDOK and IDCANCEL lets a lookup by id find them the same way as template
  // controls.
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  cancel->setObjectName(QString::number(IDCANCEL));
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &CPsPropertySheet::PressOK);
  connect(cancel, &QPushButton::clicked, this, &CPsPropertySheet::PressCancel);
  connect(m_pTabs, &QTabWidget::currentChanged, this, &CPsPropertySheet::OnTabChanged);
}

// The pages are members of the derived sheets and go before this base: a deleted child widget
// leaves its parent by itself.
CPsPropertySheet::~CPsPropertySheet() = default;

void CPsPropertySheet::AddPage(CPsPropertyPage* page) {
  m_pages.push_back(page);
  // Blocked so the current-index change that addTab makes for the first page does not reach
  // OnTabChanged.
  QSignalBlocker block(m_pTabs);
  m_pTabs->addTab(page, page->GetCaption());
}

CPsPropertyPage* CPsPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPsPropertyPage* CPsPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before OnInitDialog no tab has been shown, so the recorded start page stands for the active one.
int CPsPropertySheet::GetActiveIndex() const { return m_bBuilt ? m_pTabs->currentIndex() : m_nStartPage; }

bool CPsPropertySheet::SetActivePage(int index) {
  CPsPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (!m_bBuilt) {
    m_nStartPage = index;
    return true;
  }
  // CreatePage is still called here for the case where the index is already current, as page 0 is
  // after AddPage. No currentChanged fires then, and CreatePage returns at once if OnTabChanged
  // already made the page.
  if (m_pTabs->currentIndex() != index) m_pTabs->setCurrentIndex(index);  // OnTabChanged makes it
  page->CreatePage();
  return true;
}

void CPsPropertySheet::OnTabChanged(int index) {
  if (!m_bBuilt) return;
  if (CPsPropertyPage* page = GetPage(index)) page->CreatePage();
}

bool CPsPropertySheet::OnInitDialog() {
  // Set before SetActivePage so that call makes the page instead of only recording the index. A
  // start page past the last tab falls back to 0.
  m_bBuilt = true;
  SetActivePage(m_nStartPage < GetPageCount() ? m_nStartPage : 0);
  return true;
}

int CPsPropertySheet::DoModal() {
  int result = CDialog::DoModal();
  DestroyPages();
  return result;
}

void CPsPropertySheet::PressOK() {
  for (CPsPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnOK();
  done(QDialog::Accepted);
}

void CPsPropertySheet::PressCancel() {
  for (CPsPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnCancel();
  done(QDialog::Rejected);
}

void CPsPropertySheet::DestroyPages() {
  for (CPsPropertyPage* page : m_pages) page->DestroyPage();
}
