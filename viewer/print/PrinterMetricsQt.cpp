/*
 * Reads the printer's sheet and printable page rectangles in device pixels and turns them into the
 * plot metrics, with the printable offset taken as the page corner minus the sheet corner.
 */
#include "viewer/print/PrinterMetricsQt.h"

#include <QPrinter>

PrinterMetrics PrinterMetricsOf(const QPrinter& printer) {
  PrinterMetrics m;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  m.physicalWidth = paper.width();
  m.physicalHeight = paper.height();
  m.physicalOffsetX = page.left() - paper.left();
  m.physicalOffsetY = page.top() - paper.top();
  m.printableWidth = page.width();
  m.printableHeight = page.height();
  // One resolution serves both axes, so kx and ky always come out equal.
  m.pixelsPerInchX = printer.resolution();
  m.pixelsPerInchY = printer.resolution();
  return m;
}
