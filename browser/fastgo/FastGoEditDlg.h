#pragma once

#include <QStringList>
#include <vector>

#include "fw/Dialog.h"

class CKvEditListBox;

// Dialog 143 "빨리가기 메뉴편집": edits the quick-go list in an edit list box. OK writes the
// items back in their new order with the ids numbered again from the first quick-go id.
class CFastGoEditDlg : public CDialog {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 143;
  static constexpr unsigned IDC_EDIT_LIST = 1020;

  explicit CFastGoEditDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK();
  // On OK (bSave): the items, in their order, become the names and ids.
  void DoDataExchange(bool bSave) override;

  CKvEditListBox* m_pEditList;
  QStringList* m_pNames = nullptr;
  std::vector<quint16>* m_pIds = nullptr;
};
