#pragma once

#include "fw/Dialog.h"

class CPsTbEditFormViewPage;
class QLabel;
class QLineEdit;
class QPushButton;

// "Add Plot Style": asks for the name of a new style, refusing an empty name and one that a style
// of the table has in any letter case. It keeps no state: the table is that of the Form View page,
// the active page of the sheet that owns the dialog.
class CAddPlotStyleDlg : public CDialog {
  Q_OBJECT
public:
  // parent: the Form View page; its top-level window, the editor sheet, owns the dialog.
  explicit CAddPlotStyleDlg(QWidget* parent);

  // On IDOK the style is added even when a test's runner answered without pressing OK.
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK();
  void OnCancel();
  void OnNameChange();

  // Longest name in UTF-8 bytes; longer texts are cut.
  static constexpr int kMaxNameBytes = 99;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  CPsTbEditFormViewPage* FindPage() const;
  QString NameText() const;

  QLineEdit* m_editName = nullptr;
  QLabel* m_labelExists = nullptr;
  QLabel* m_labelHint = nullptr;
  QPushButton* m_buttonOK = nullptr;
  bool m_bAdded = false;
};
