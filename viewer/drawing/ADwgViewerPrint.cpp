#include <QPainter>
#include <QPrinter>

#include "fw/Notifier.h"
#include "fw/WinApp.h"
#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "res/CommandIds.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/print/DrawingPrint.h"
#include "viewer/print/PrinterPaper.h"
#include "viewer/services/HostAppServices.h"

bool CADwgViewerView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The page setup's paper goes into the printer first, so that the print dialog and the preview
  // show it; a printer without that paper keeps its own and the plot is turned onto it.
  CWinApp* app = AfxGetApp();
  if (QPrinter* printer = app ? app->GetPrinter() : nullptr; printer && m_pDb) {
    if (auto block = m_pDb->getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>())
      if (auto layout = block->getLayoutId().openAs<OdDbLayout>()) SetPrinterPaperFromLayout(*printer, *layout);
  }
  return DoPreparePrinting(pInfo);
}

void CADwgViewerView::OnPrint(QPainter* painter, CPrintInfo* pInfo) {
  if (m_pDb && m_pDevice && painter && pInfo && pInfo->m_pPD) {
    // The plot writes the screen's view into the drawing: no worker reads it meanwhile.
    GsFinerListsHold hold(*this);
    setPlotGeneration(true);
    DrawingPrintJob job;
    job.db = m_pDb.get();
    job.context = this;
    job.screenDevice = m_pDevice.get();
    job.printerDevice = &m_pPrinterDevice;
    job.printer = pInfo->m_pPD;
    job.preview = pInfo->m_bPreview;
    job.preparePlotStyles = [this](const OdDbLayout* layout, bool force) { PreparePlotStyles(layout, force); };
    job.progress = pInfo->m_progress;
    bool made = true;
    try {
      made = PrintDrawing(*painter, job);
    } catch (const OdError&) {
      // A plot view that names no view, or a view object of another kind: the page stays empty.
    }
    if (!made) AfxMessageBox(QStringLiteral("Can't initialize GS for printing..."), MB_OK | MB_ICONEXCLAMATION);
    setPlotGeneration(false);
  }
  CView::OnPrint(painter, pInfo);
}

void CADwgViewerView::PreparePlotStyles(const OdDbLayout* layout, bool force) {
  if (plotStyleTable() && !force) return;
  // A forced load (a new print device, so a newly opened drawing) starts without the old table.
  if (force) setPlotStyleTable(OdRxObjectPtr());
  if (!m_pDb) return;
  OdDbLayoutPtr held;
  if (!layout) {
    auto block = m_pDb->getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>();
    if (block) held = block->getLayoutId().openAs<OdDbLayout>();
    layout = held.get();
  }
  if (!layout) return;
  m_bPlotPlotStyles = layout->plotPlotStyles();
  m_bShowPlotStyles = layout->showPlotStyles();
  if (!(isPlotGeneration() ? m_bPlotPlotStyles : m_bShowPlotStyles)) return;
  const OdString name = layout->getCurrentStyleSheet();
  if (name.isEmpty()) return;
  const OdString path = HostServices()->locateFile(name, nullptr, kDefault);
  if (path.isEmpty()) return;
  OdDbSystemServices* system = odSystemServices();
  if (!system) return;
  try {
    OdStreamBufPtr stream = system->openFileStream(path, Oda_GENERIC_READ, Oda_ShareDenyNo, Oda_OPEN_EXISTING);
    if (stream) loadPlotStyleTable(stream.get());
  } catch (const OdError&) {
    // A table that cannot be opened or read is skipped: the plot comes out without it.
  }
}

void CADwgViewerView::MapPrintCommands() {
  MapCommand(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
}
