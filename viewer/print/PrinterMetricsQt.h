#pragma once

#include "viewer/print/PlotFit.h"

class QPrinter;

// The printer's sheet, printable area and resolution in device pixels. The printer's painter has
// its origin at the printable area's corner, as the arithmetic expects.
PrinterMetrics PrinterMetricsOf(const QPrinter& printer);
