/*
 * Shows property pages as tabs of a modal sheet and creates each page lazily. A page builds its
 * controls and runs OnInitDialog only when it first becomes active, either as the sheet's start
 * page or when the user picks its tab. On OK the sheet applies every created page; on any other
 * result it calls OnCancel on them. In both cases DoModal then destroys the created pages, once
 * each. Pages and the OK and Cancel buttons are named by their numeric ids, so a lookup by id
 * finds them.
 */
#include "fw/PropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CPropertyPage, CObject)
IMPLEMENT_DYNCREATE(CPropertySheet, CObject)

CPropertyPage::CPropertyPage(unsigned nIDTemplate, const QString& caption)
    : m_nIDTemplate(nIDTemplate), m_strCaption(caption) {
  // Named by the template id, so it can be found by number like a dialog item.
  setObjectName(QString::number(nIDTemplate));
}

// Finds a child at any depth whose name is the decimal id.
QWidget* CPropertyPage::GetDlgItem(unsigned id) const { return findChild<QWidget*>(QString::number(id)); }

bool CPropertyPage::CreatePage() {
  // A second call does nothing and returns true.
  if (m_bCreated) return true;
  // Controls are built once, tracked apart from m_bCreated.
  if (!m_bControls) {
    CreateControls();
    m_bControls = true;
    // Controls made after the sheet showed are not shown with it: show those the page did not
    // hide on purpose.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
  }
  m_bCreated = true;
  // The page's OnInitDialog result becomes the result of creating it.
  return OnInitDialog();
}

void CPropertyPage::DestroyPage() {
  // Only a created page is destroyed, and only once.
  if (!m_bCreated || m_bDestroyed) return;
  m_bDestroyed = true;
  OnDestroy();
}

bool CPropertyPage::UpdateData(bool bSave) {
  DoDataExchange(bSave);
  // Returns true here in every case, so OnApply goes on to OnOK unless an override of UpdateData
  // fails.
  return true;
}

bool CPropertyPage::OnInitDialog() {
  // Fills the controls from the page's data (bSave false).
  UpdateData(false);
  return true;
}

void CPropertyPage::DoDataExchange(bool) {}

bool CPropertyPage::OnApply() {
  if (!UpdateData(true)) return false;
  OnOK();
  return true;
}

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, unsigned selectPage)
    : CDialog(0, parent), m_pTabs(new QTabWidget(this)), m_nStartPage(static_cast<int>(selectPage)) {
  setWindowTitle(caption);
  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
  // Named by IDOK and IDCANCEL, so they can be found by id.
  m_pOk->setObjectName(QString::number(IDOK));
  m_pOk->setDefault(true);
  m_pCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
  m_pCancel->setObjectName(QString::number(IDCANCEL));
  connect(m_pOk, &QPushButton::clicked, this, &CPropertySheet::PressOK);
  connect(m_pCancel, &QPushButton::clicked, this, &CPropertySheet::PressCancel);
  connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTabs);
  layout->addWidget(buttons);
}

// The pages are members of the derived sheets and go before this base: a deleted child widget
// leaves its tab by itself.
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::SetButtonTexts(const QString& ok, const QString& cancel) {
  m_pOk->setText(ok);
  m_pCancel->setText(cancel);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  m_pages.push_back(page);
  // Signals are blocked because adding the first tab makes it current, which would otherwise
  // create the page before the sheet is built.
  QSignalBlocker quiet(m_pTabs);
  m_pTabs->addTab(page, page->GetCaption());
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  // An index out of range gives null.
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

int CPropertySheet::GetActiveIndex() const { return m_bBuilt ? m_pTabs->currentIndex() : m_nStartPage; }

bool CPropertySheet::SetActivePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (!m_bBuilt) m_nStartPage = index;
  // Blocked so OnTabChanged does not run; the page is created below either way.
  if (m_pTabs->currentIndex() != index) {
    QSignalBlocker quiet(m_pTabs);
    m_pTabs->setCurrentIndex(index);
  }
  page->CreatePage();
  return true;
}

void CPropertySheet::OnTabChanged(int index) {
  // A tab chosen by the user: its page is made the first time.
  if (CPropertyPage* page = GetPage(index)) page->CreatePage();
}

bool CPropertySheet::OnInitDialog() {
  m_bBuilt = true;
  // A start page past the last one falls back to the first. With no pages, SetActivePage just
  // returns false.
  SetActivePage(m_nStartPage < GetPageCount() ? m_nStartPage : 0);
  return true;
}

void CPropertySheet::DoDataExchange(bool bSave) {
  if (!bSave) return;
  // Only created pages have controls to read from.
  for (CPropertyPage* page : m_pages)
    if (page->IsCreated()) page->OnApply();
}

int CPropertySheet::DoModal() {
  const int result = CDialog::DoModal();  // IDOK applies the pages through DoDataExchange
  // Any result other than IDOK, a close included, cancels the created pages.
  if (result != int(IDOK))
    for (CPropertyPage* page : m_pages)
      if (page->IsCreated()) page->OnCancel();
  // Pages are destroyed after either outcome, after the apply or cancel calls.
  DestroyPages();
  return result;
}

void CPropertySheet::PressOK() { done(IDOK); }

void CPropertySheet::PressCancel() { done(IDCANCEL); }

void CPropertySheet::DestroyPages() {
  for (CPropertyPage* page : m_pages) page->DestroyPage();
}
