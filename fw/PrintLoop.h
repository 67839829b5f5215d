#pragma once

#include <functional>

class CView;
class QPainter;
class QPrinter;
class QWidget;

// Runs the print loop for a view: OnPreparePrinting, then OnBeginPrinting, for each page
// OnPrepareDC and OnPrint, then OnEndPrinting. With preview the pages go to the preview window.
// Returns false when the run was cancelled or the printer could not be opened.
bool RunPrintLoop(CView* view, bool bDirect, bool bPreview);

// The print dialog (true = print); replaceable so that tests choose without a modal dialog.
using PrintDialogRunner = std::function<bool(QPrinter* printer, QWidget* parent)>;
void SetPrintDialogRunner(PrintDialogRunner runner);
bool RunPrintDialog(QPrinter* printer, QWidget* parent);

// The preview window: calls paint with a printer to paint the pages on, as often as it needs.
using PrintPreviewRunner =
    std::function<void(QPrinter* printer, QWidget* parent, const std::function<void(QPrinter*)>& paint)>;
void SetPrintPreviewRunner(PrintPreviewRunner runner);

struct CPrintInfo;
// The pages of one run onto an opened painter, starting from what OnPreparePrinting set (pages,
// user data); used by printing and by the preview.
void PrintPages(CView* view, QPrinter* printer, QPainter& painter, const CPrintInfo& prepared);
