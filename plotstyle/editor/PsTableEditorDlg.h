#pragma once

#include <vector>

#include "fw/PropertySheet.h"
#include "kit/base/OdString.h"
#include "kit/ps/OdPsPlotStyleTable.h"
#include "plotstyle/editor/PsTbEditFormViewPage.h"
#include "plotstyle/editor/PsTbEditGeneralPage.h"

// The plot style table editor: a modal sheet with the General and Form View pages. It edits a
// duplicate of the given table; on IDOK the caller copies GetPlotStyleTable() back with assignFrom.
// The duplicate shares its style objects with the given table, so the styles' own values are
// put back as they were when the sheet ends any other way than with OK.
//
//   CPsTableEditorDlg dlg(parent);
//   dlg.SetFileName(path);
//   dlg.SetPlotStyleTable(table.get());   // may be null: the pages then fill nothing
//   if (dlg.DoModal() == IDOK) table->assignFrom(dlg.GetPlotStyleTable().get());
class CPsTableEditorDlg : public CPropertySheet {
  Q_OBJECT
public:
  explicit CPsTableEditorDlg(QWidget* parent = nullptr);
  ~CPsTableEditorDlg() override;

  void SetFileName(OdString name);
  // False for null. Raises OdError_NotThatKindOfClass when the table's duplicate is not a table.
  bool SetPlotStyleTable(OdPsPlotStyleTable* table);
  // A new reference to the edited duplicate; null when no table was set.
  OdPsPlotStyleTablePtr GetPlotStyleTable() const { return m_pEditedTable; }

  int DoModal() override;
  bool OnInitDialog() override;

  CPsTbEditGeneralPage& GeneralPage() { return m_generalPage; }
  CPsTbEditFormViewPage& FormViewPage() { return m_formViewPage; }

private:
  struct StyleSnapshot {
    OdPsPlotStylePtr style;
    PlotStyleRecord record;
    OdString description;
  };
  void RestoreGivenStyles();

  OdPsPlotStyleTable* m_pGivenTable = nullptr;
  std::vector<StyleSnapshot> m_givenStyles;
  OdPsPlotStyleTablePtr m_pEditedTable;
  CPsTbEditGeneralPage m_generalPage;
  CPsTbEditFormViewPage m_formViewPage;
};
