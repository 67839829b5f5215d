#include "res/ResourceIds.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/pagesetup/PageSetupDlg.h"
#include "viewer/pagesetup/PageSetupEditorRunner.h"
#include "viewer/pagesetup/PageSetupTransaction.h"

void CADwgViewerView::OnFilePageSetup() {
  if (!m_pDb || !m_pDevice || m_pDevice->numViews() == 0) return;
  if (!CPageSetupDlg::HasPlotStyleEditorRunner()) CPageSetupDlg::SetPlotStyleEditorRunner(&RunPlotStyleTableEditor);
  // The dialog writes the layout while the window may still repaint: no worker reads meanwhile.
  GsFinerListsHold hold(*this);
  // The next print makes its device again, so that it reads the plot style table now named.
  if (RunPageSetupTransaction(m_pDb.get(), &RunPageSetupDialog) == int(IDOK)) m_pPrinterDevice.release();
}
