#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "fw/Dialog.h"

class QTabWidget;

// One page of a property sheet. Its window is made the first time the sheet shows it: only then
// do its controls get their values (OnInitDialog), and only a page made that way is destroyed.
class CPsPropertyPage : public QWidget {
  Q_OBJECT
public:
  CPsPropertyPage(unsigned nIDTemplate, const QString& caption);

  unsigned GetTemplateId() const { return m_nIDTemplate; }
  QString GetCaption() const { return m_caption; }
  bool IsCreated() const { return m_bCreated; }
  QWidget* GetDlgItem(unsigned id) const;

  // Makes the controls (once) and runs OnInitDialog; the sheet calls it on first activation.
  void CreatePage();
  // Runs OnDestroy for a made page, once.
  void DestroyPage();

  virtual bool OnInitDialog();
  virtual void DoDataExchange(bool bSave);
  virtual void OnOK() {}
  virtual void OnCancel() {}

protected:
  // Builds the template's controls as direct children, each named by its id.
  virtual void CreateControls() = 0;
  virtual void OnDestroy() {}
  bool UpdateData(bool bSave = true);

private:
  unsigned m_nIDTemplate;
  QString m_caption;
  bool m_bControls = false;
  bool m_bCreated = false;
  bool m_bDestroyed = false;
};

// A modal tabbed dialog with OK and Cancel (no Apply button). It runs through CDialog's modal
// runner, so tests reach it like any other dialog.
class CPsPropertySheet : public CDialog {
  Q_OBJECT
public:
  CPsPropertySheet(const QString& caption, QWidget* parent = nullptr, int nSelectPage = 0);
  ~CPsPropertySheet() override;

  void AddPage(CPsPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPsPropertyPage* GetPage(int index) const;
  CPsPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Shows the page, making its window first when it has none.
  bool SetActivePage(int index);

  int DoModal() override;
  bool OnInitDialog() override;

  // The OK and Cancel buttons (ids 1 and 2) as the sheet's own commands.
  void PressOK();
  void PressCancel();

protected:
  void DestroyPages();

private:
  void OnTabChanged(int index);

  QTabWidget* m_pTabs = nullptr;
  std::vector<CPsPropertyPage*> m_pages;
  int m_nStartPage = 0;
  bool m_bBuilt = false;
};
