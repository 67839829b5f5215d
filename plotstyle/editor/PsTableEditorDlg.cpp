/*
 * Sets up the editor sheet over a duplicate of a plot style table. SetPlotStyleTable snapshots
 * each given style's record and description, duplicates the table and hands the duplicate to both
 * pages. DoModal puts the snapshots back when the result is not IDOK.
 */
#include "plotstyle/editor/PsTableEditorDlg.h"

#include "kit/base/OdError.h"
#include "res/ResourceIds.h"

CPsTableEditorDlg::CPsTableEditorDlg(QWidget* parent)
    : CPropertySheet(QStringLiteral("Plot Style Table Editor"), parent, 0) {
  setObjectName(QStringLiteral("PlotStyleTableEditor"));
  SetButtonTexts(QStringLiteral("OK"), QStringLiteral("Cancel"));
  // The pages are members, constructed before this body runs, so their addresses are ready to add.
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
  m_givenStyles.clear();
  for (unsigned i = 0; i < table->getStyleCount(); ++i) {
    StyleSnapshot snapshot{table->getStyleAt(i), {}, {}};
    snapshot.style->getData(snapshot.record);
    snapshot.description = snapshot.style->getDescription();
    m_givenStyles.push_back(std::move(snapshot));
  }
  OdPsPlotStyleTablePtr duplicate = table->duplicate();
  // The snapshots are taken before this throw, so they stay in m_givenStyles while m_pEditedTable
  // keeps any earlier duplicate.
  if (!duplicate) throw OdError_NotThatKindOfClass();
  m_pEditedTable = duplicate;
  bool general = m_generalPage.SetPlotStyleTable(m_pEditedTable.get());
  bool formView = m_formViewPage.SetPlotStyleTable(m_pEditedTable.get());
  // Both pages are always given the table; the result is true only when each of them accepts it.
  return general && formView;
}

int CPsTableEditorDlg::DoModal() {
  int result = CPropertySheet::DoModal();
  if (result != int(IDOK)) RestoreGivenStyles();
  return result;
}

void CPsTableEditorDlg::RestoreGivenStyles() {
  for (const StyleSnapshot& snapshot : m_givenStyles) {
    snapshot.style->setData(snapshot.record);
    snapshot.style->setDescription(snapshot.description);
  }
}

bool CPsTableEditorDlg::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  return true;
}
