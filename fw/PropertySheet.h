#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "fw/Dialog.h"
#include "fw/RuntimeClass.h"

class QPushButton;
class QTabWidget;

// One page of a property sheet: a dialog template shown as a tab. Its controls are made the first
// time the sheet shows it (CreateControls, then OnInitDialog); a page never shown keeps its members
// as they were given, and only a page made that way takes part in OK, Cancel and OnDestroy.
class CPropertyPage : public QWidget, public CObject {
  Q_OBJECT
  DECLARE_DYNCREATE(CPropertyPage)
public:
  explicit CPropertyPage(unsigned nIDTemplate = 0, const QString& caption = QString());

  unsigned GetTemplateId() const { return m_nIDTemplate; }
  QString GetCaption() const { return m_strCaption; }
  bool IsCreated() const { return m_bCreated; }
  QWidget* GetDlgItem(unsigned id) const;

  // Makes the controls (once) and runs OnInitDialog; the sheet calls it when the page is first
  // shown. Returns what OnInitDialog returned, or true for a page made before.
  bool CreatePage();
  // Runs OnDestroy for a made page, once.
  void DestroyPage();

  // Moves values: bSave true from the controls into the members, false the other way.
  bool UpdateData(bool bSave = true);

  virtual bool OnInitDialog();
  virtual void DoDataExchange(bool bSave);
  // OK of the sheet, for every made page: by default the controls' values into the members, then OnOK.
  virtual bool OnApply();
  virtual void OnOK() {}
  // Any other end of the sheet, for every made page.
  virtual void OnCancel() {}

protected:
  // Builds the template's controls as direct children, each named by its id.
  virtual void CreateControls() {}
  virtual void OnDestroy() {}

private:
  unsigned m_nIDTemplate;
  QString m_strCaption;
  bool m_bControls = false;
  bool m_bCreated = false;
  bool m_bDestroyed = false;
};

// A modal sheet of pages as tabs with OK and Cancel (no Apply button). DoModal goes through the
// dialog runner of CDialog, so tests inspect the sheet and answer without a modal loop. On IDOK
// every made page applies; on any other answer every made page cancels; then made pages are
// destroyed.
class CPropertySheet : public CDialog, public CObject {
  Q_OBJECT
  DECLARE_DYNCREATE(CPropertySheet)
public:
  explicit CPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr, unsigned selectPage = 0);
  ~CPropertySheet() override;

  // The page is not owned: pages are usually members of the derived sheet.
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Shows the page, making it first when it was never shown. Before the sheet runs, the page
  // chosen is also the one it opens on.
  bool SetActivePage(int index);
  QTabWidget* TabControl() const { return m_pTabs; }
  // The buttons' texts; the sheet's own are "확인" and "취소".
  void SetButtonTexts(const QString& ok, const QString& cancel);

  int DoModal() override;
  bool OnInitDialog() override;
  // bSave: OK of the sheet, every made page applies.
  void DoDataExchange(bool bSave) override;

  // The OK and Cancel buttons (ids IDOK and IDCANCEL) as the sheet's own commands.
  void PressOK();
  void PressCancel();

protected:
  void DestroyPages();

private:
  void OnTabChanged(int index);

  QTabWidget* m_pTabs = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::vector<CPropertyPage*> m_pages;
  int m_nStartPage = 0;
  bool m_bBuilt = false;
};
