#include "fw/PrintLoop.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "fw/Notifier.h"
#include "fw/View.h"

namespace {

PrintDialogRunner& DialogRunner() {
  static PrintDialogRunner runner;
  return runner;
}

PrintPreviewRunner& PreviewRunner() {
  static PrintPreviewRunner runner;
  return runner;
}

}  // namespace

void SetPrintDialogRunner(PrintDialogRunner runner) { DialogRunner() = std::move(runner); }

void SetPrintPreviewRunner(PrintPreviewRunner runner) { PreviewRunner() = std::move(runner); }

bool RunPrintDialog(QPrinter* printer, QWidget* parent) {
  if (DialogRunner()) return DialogRunner()(printer, parent);
  QPrintDialog dialog(printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void PrintPages(CView* view, QPrinter* printer, QPainter& painter, const CPrintInfo& prepared) {
  CPrintInfo info = prepared;
  info.m_pPD = printer;
  view->OnBeginPrinting(&painter, &info);
  const unsigned first = info.GetMinPage();
  for (unsigned page = first; page <= info.GetMaxPage(); ++page) {
    info.m_nCurPage = page;
    info.m_bContinuePrinting = true;
    view->OnPrepareDC(&painter, &info);
    if (!info.m_bContinuePrinting) break;
    if (page != first) printer->newPage();
    info.m_rectDraw = printer->pageLayout().paintRectPixels(printer->resolution());
    info.m_rectDraw.moveTopLeft(QPoint(0, 0));
    painter.save();
    view->OnPrint(&painter, &info);
    painter.restore();
  }
  view->OnEndPrinting(&painter, &info);
}

bool RunPrintLoop(CView* view, bool bDirect, bool bPreview) {
  if (!view) return false;
  CPrintInfo prepare;
  prepare.m_bDirect = bDirect;
  prepare.m_bPreview = bPreview;
  if (!view->OnPreparePrinting(&prepare) || !prepare.m_pPD) return false;
  QPrinter* printer = prepare.m_pPD;
  if (bPreview) {
    auto paint = [view, prepare](QPrinter* target) {
      QPainter painter;
      if (!painter.begin(target)) return;
      PrintPages(view, target, painter, prepare);
      painter.end();
    };
    if (PreviewRunner()) {
      PreviewRunner()(printer, view, paint);
    } else {
      QPrintPreviewDialog dialog(printer, view);
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
      dialog.exec();
    }
    return true;
  }
  QPainter painter;
  if (!painter.begin(printer)) {
    AfxMessageBox(QString::fromUtf8("프린터를 열 수 없습니다."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  PrintPages(view, printer, painter, prepare);
  painter.end();
  return true;
}
