/*
 * Shows the plot style table editor modally on the given table and file name, then hands back the
 * editor's table.
 */
#include "viewer/pagesetup/PageSetupEditorRunner.h"

#include "plotstyle/editor/PsTableEditorDlg.h"
#include "res/ResourceIds.h"

int RunPlotStyleTableEditor(QWidget* parent, const OdString& path, OdPsPlotStyleTable* table,
                            OdPsPlotStyleTablePtr& edited) {
  CPsTableEditorDlg editor(parent);
  editor.SetFileName(path);
  editor.SetPlotStyleTable(table);
  const int result = editor.DoModal();
  // The table is handed back whatever the dialog answered; the caller decides from the result
  // whether to use it.
  edited = editor.GetPlotStyleTable();
  return result;
}
