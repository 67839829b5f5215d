/*
 * Drives a view's print callbacks in the order a print run needs, for paper and for preview.
 * RunPrintLoop asks the view to prepare, then does one of three things: it hands a page-painting
 * closure to a replaceable preview runner, opens the built-in preview window with a per-page
 * painter and a page probe, or prints every page behind a cancellable progress window. PrintPages
 * is the shared loop: begin, then for each page prepare-DC and print, then end. The preview
 * helpers repeat parts of that loop for one page. The dialog and preview runners are process-wide
 * function objects; an empty one means the built-in Qt dialog or window is used.
 */
#include "fw/PrintLoop.h"

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include "fw/Notifier.h"
#include "fw/PrintPreviewWnd.h"
#include "fw/View.h"

namespace {

// Function-local static, built on first use, so a runner set before any print serves every later
// run.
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
  // A set runner answers instead of the modal dialog, and its result is taken as the accept or
  // reject choice.
  if (DialogRunner()) return DialogRunner()(printer, parent);
  QPrintDialog dialog(printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void PrintPages(CView* view, QPrinter* printer, QPainter& painter, const CPrintInfo& prepared) {
  // Works on a copy, so the prepared info stays untouched and a preview can replay the same run as
  // often as it paints.
  CPrintInfo info = prepared;
  info.m_pPD = printer;
  view->OnBeginPrinting(&painter, &info);
  const unsigned first = info.GetMinPage();
  for (unsigned page = first; page <= info.GetMaxPage(); ++page) {
    info.m_nCurPage = page;
    // Reset for each page: OnPrepareDC may clear it to end the run before GetMaxPage, and that
    // page is then not printed.
    info.m_bContinuePrinting = true;
    view->OnPrepareDC(&painter, &info);
    if (!info.m_bContinuePrinting) break;
    // New sheets start only between pages, so the first page goes onto the sheet the painter
    // opened with.
    if (page != first) printer->newPage();
    // The printable area in device pixels, moved to the origin, because the painter's origin is
    // the printable area's corner.
    info.m_rectDraw = printer->pageLayout().paintRectPixels(printer->resolution());
    info.m_rectDraw.moveTopLeft(QPoint(0, 0));
    // Saved and restored around OnPrint so that transforms, pens or clips the view sets on one
    // page do not carry into the next.
    painter.save();
    view->OnPrint(&painter, &info);
    painter.restore();
    // Each page reports 1.0. A false answer, meaning the user cancelled, ends the loop, and
    // OnEndPrinting below still runs.
    if (info.m_progress && !info.m_progress(1.0)) break;
  }
  view->OnEndPrinting(&painter, &info);
}

namespace {

// One page of a preview: the loop's steps for that page alone, onto the preview's painter.
bool PreviewPage(CView* view, const CPrintInfo& prepared, QPainter& painter, unsigned page,
                 const CPrintPreviewWnd::Progress& progress) {
  CPrintInfo info = prepared;
  info.m_bPreview = true;
  info.m_progress = progress;
  view->OnBeginPrinting(&painter, &info);
  info.m_nCurPage = page;
  // A page outside the prepared range counts as missing without asking the view; inside the range,
  // OnPrepareDC may still clear the flag.
  info.m_bContinuePrinting = page >= info.GetMinPage() && page <= info.GetMaxPage();
  if (info.m_bContinuePrinting) view->OnPrepareDC(&painter, &info);
  const bool exists = info.m_bContinuePrinting;
  if (exists) {
    QPrinter* printer = info.m_pPD;
    info.m_rectDraw = printer->pageLayout().paintRectPixels(printer->resolution());
    info.m_rectDraw.moveTopLeft(QPoint(0, 0));
    painter.save();
    view->OnPrint(&painter, &info);
    painter.restore();
  }
  view->OnEndPrinting(&painter, &info);
  return exists;
}

bool PreviewHasPage(CView* view, const CPrintInfo& prepared, unsigned page) {
  if (page < prepared.GetMinPage() || page > prepared.GetMaxPage()) return false;
  // A 1x1 image gives OnPrepareDC a painter; only its answer about the page is used, and OnPrint
  // is not called.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  CPrintInfo info = prepared;
  info.m_bPreview = true;
  info.m_nCurPage = page;
  info.m_bContinuePrinting = true;
  view->OnPrepareDC(&painter, &info);
  return info.m_bContinuePrinting;
}

// The pages onto the printer, with a progress window that keeps the program painting and lets
// the user stop a long print. A stopped print is abandoned: a PDF file half written is removed.
bool PrintWithProgress(CView* view, QPrinter* printer, CPrintInfo prepare) {
  QPainter painter;
  // A printer that cannot be opened ends the run with a message, before any view callback.
  if (!painter.begin(printer)) {
    AfxMessageBox(QString::fromUtf8("프린터를 열 수 없습니다."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  QProgressDialog progress(QString::fromUtf8("인쇄 중입니다..."), QString::fromUtf8("취소"), 0, 1000, view);
  progress.setWindowTitle(QString::fromUtf8("인쇄"));
  progress.setWindowModality(Qt::ApplicationModal);
  // The window waits at least 500 ms before it appears and neither closes nor resets at the
  // maximum, so it stays until this function returns.
  progress.setMinimumDuration(500);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  bool stopped = false;
  prepare.m_progress = [&](double fraction) {
    if (!stopped) {
      // Scaled to 999 at most, so the bar never reaches its 1000 maximum. processEvents keeps
      // windows painting and lets Cancel be pressed; after a cancel, every later call answers
      // false without touching the dialog.
      progress.setValue(int(std::clamp(fraction, 0.0, 1.0) * 999));
      QApplication::processEvents();
      stopped = progress.wasCanceled();
    }
    return !stopped;
  };
  PrintPages(view, printer, painter, prepare);
  // Only PDF output to a named file is removed. The name is read while the run is open, and the
  // file is deleted after the painter has ended.
  const QString pdf = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
  if (stopped) printer->abort();
  painter.end();
  if (stopped && !pdf.isEmpty()) QFile::remove(pdf);
  return !stopped;
}

}  // namespace

bool RunPrintLoop(CView* view, bool bDirect, bool bPreview) {
  if (!view) return false;
  CPrintInfo prepare;
  prepare.m_bDirect = bDirect;
  prepare.m_bPreview = bPreview;
  // A view that refuses, or that leaves no printer, ends the run as failed.
  if (!view->OnPreparePrinting(&prepare) || !prepare.m_pPD) return false;
  QPrinter* printer = prepare.m_pPD;
  if (bPreview) {
    if (PreviewRunner()) {
      // Captures prepare by value, so each time the runner paints it replays the whole run from
      // the same prepared state.
      auto paint = [view, prepare](QPrinter* target) {
        QPainter painter;
        if (!painter.begin(target)) return;
        PrintPages(view, target, painter, prepare);
        painter.end();
      };
      PreviewRunner()(printer, view, paint);
      return true;
    }
    bool print = false;
    {
      // The inner block destroys the preview window before any print run it asks for begins.
      CPrintPreviewWnd preview(
          printer,
          [view, prepare](QPainter& painter, unsigned page, const CPrintPreviewWnd::Progress& progress) {
            return PreviewPage(view, prepare, painter, page, progress);
          },
          [view, prepare](unsigned page) { return PreviewHasPage(view, prepare, page); }, view);
      preview.exec();
      print = preview.PrintRequested();
    }
    // The preview's "print" prints as the print command does, with its dialog.
    return print ? RunPrintLoop(view, false, false) : true;
  }
  return PrintWithProgress(view, printer, prepare);
}
