#pragma once

#include <QWidget>
#include <vector>

#include "fw/Dialog.h"

class QTabWidget;
class CPropertySheet;

// One page of a property sheet: a dialog template shown as a tab. Its controls are made when the
// page is first shown (OnInitDialog); a page never shown keeps its members as they were given.
class CPropertyPage : public QWidget {
  Q_OBJECT
public:
  explicit CPropertyPage(unsigned nIDTemplate, const QString& caption);

  unsigned GetTemplateId() const { return m_nIDTemplate; }
  QString Caption() const { return m_strCaption; }
  bool IsCreated() const { return m_bCreated; }
  // Makes the controls and runs OnInitDialog once; true when the page is ready.
  bool EnsureCreated();

  bool UpdateData(bool bSave = true);
  QWidget* GetDlgItem(unsigned id) const;

  // Builds the page's controls (called once, before OnInitDialog).
  virtual void CreateControls() = 0;
  virtual bool OnInitDialog();
  virtual void DoDataExchange(bool bSave);
  // OK of the sheet, for every created page: the controls' values into the members.
  virtual bool OnApply();

private:
  unsigned m_nIDTemplate;
  QString m_strCaption;
  bool m_bCreated = false;
};

// A modal sheet of pages as tabs with OK and Cancel. DoModal goes through the dialog runner of
// CDialog, so tests inspect the sheet and answer without a modal loop.
class CPropertySheet : public CDialog {
  Q_OBJECT
public:
  explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, unsigned selectPage = 0);

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const { return m_pages[static_cast<size_t>(index)]; }
  int GetActiveIndex() const;
  bool SetActivePage(int index);
  QTabWidget* TabControl() const { return m_pTabs; }

  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

private:
  QTabWidget* m_pTabs;
  // Not owned: pages are members of the derived sheet, destroyed (and so taken off their tabs)
  // before the sheet's own widgets.
  std::vector<CPropertyPage*> m_pages;
  unsigned m_nStartPage;
};
