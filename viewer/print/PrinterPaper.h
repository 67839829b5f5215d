#pragma once

#include <vector>

#include <QPageSize>

class OdDbLayout;
class QPrinter;

// Puts the paper a layout's page setup names into the printer, upright or turned as the setup
// has it, so that the page comes out on that paper rather than turned onto another. `offered`
// lists the papers the printer has; null asks the printer (a PDF file takes any paper). Returns
// false, leaving the printer as it is, when the layout names no paper or the printer lacks it.
bool SetPrinterPaperFromLayout(QPrinter& printer, const OdDbLayout& layout,
                               const std::vector<QPageSize>* offered = nullptr);
