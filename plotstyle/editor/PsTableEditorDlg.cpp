#include "plotstyle/editor/PsTableEditorDlg.h"

#include "kit/base/OdError.h"

CPsTableEditorDlg::CPsTableEditorDlg(QWidget* parent)
    : CPropertySheet(QStringLiteral("Plot Style Table Editor"), parent, 0) {
  setObjectName(QStringLiteral("PlotStyleTableEditor"));
  AddPage(&m_generalPage);
  AddPage(&m_formViewPage);
}

CPsTableEditorDlg::~CPsTableEditorDlg() = default;

void CPsTableEditorDlg::SetFileName(OdString name) {
  m_generalPage.SetFileName(name);
  m_formViewPage.SetFileName(name);
}

bool CPsTableEditorDlg::SetPlotStyleTable(OdPsPlotStyleTable* table) {
  if (!table) return false;
  m_pGivenTable = table;
  OdPsPlotStyleTablePtr duplicate = table->duplicate();
  if (!duplicate) throw OdError_NotThatKindOfClass();
  m_pEditedTable = duplicate;
  bool general = m_generalPage.SetPlotStyleTable(m_pEditedTable.get());
  bool formView = m_formViewPage.SetPlotStyleTable(m_pEditedTable.get());
  return general && formView;
}

int CPsTableEditorDlg::DoModal() { return CPropertySheet::DoModal(); }

bool CPsTableEditorDlg::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  return true;
}
