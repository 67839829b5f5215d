#pragma once

#include <QIcon>
#include <vector>

#include "fw/Dialog.h"
#include "kit/ps/OdPsPlotStyleTable.h"

class QRadioButton;
class QTreeWidget;

// "Edit Lineweights": the table's custom lineweights in millimetres or inches, with a mark for
// the ones some style uses; values are edited in place and sorted. OK writes the values, the
// display unit and the styles' moved lineweight references back into the table.
class CEditLineweightsDlg : public CDialog {
  Q_OBJECT
public:
  struct LineweightEntry {
    int firstPosition = 0;  // position in the table when the dialog opened
    int currentRow = 0;     // row after the latest sort
    double value = 0.0;     // millimetres
  };

  explicit CEditLineweightsDlg(QWidget* parent = nullptr);
  ~CEditLineweightsDlg() override;

  bool SetPlotStyleTable(OdPsPlotStyleTable* table);
  // k: the Form View page's lineweight entry (0 the object's, k >= 1 the table's k - 1, -1 none).
  void SetInitialSelection(int k);
  int GetInitialRow() const { return m_nInitialRow; }

  // On IDOK the table is written even when a test's runner answered without pressing OK.
  int DoModal() override;
  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

  void OnEditLineweightItem();
  void OnUnitsMillimetres();
  void OnUnitsInches();
  void OnSortLineweights();
  // The end of editing row's label: newText null when the edit was abandoned.
  void OnEndLabelEdit(int row, const QString* newText);
  void OnOK();
  void OnCancel();

  QTreeWidget* List() const { return m_list; }
  const std::vector<LineweightEntry>& Entries() const { return m_entries; }
  // The entry a row shows.
  const LineweightEntry* EntryAt(int row) const;

private:
  void FillList();
  QString RowText(double millimetres) const;
  LineweightEntry* RowEntry(int row) const;
  void ApplyToTable();

  OdPsPlotStyleTable* m_pTable = nullptr;
  QIcon m_images[2];
  int m_nInitialRow = 0;
  std::vector<LineweightEntry> m_entries;
  QTreeWidget* m_list = nullptr;
  QRadioButton* m_radioMillimetres = nullptr;
  QRadioButton* m_radioInches = nullptr;
  bool m_bApplied = false;
};
