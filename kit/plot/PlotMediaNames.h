#pragma once

#include <string>
#include <vector>

#include "kit/plot/PlotDeviceCatalog.h"

// Canonical media names as drawings store them: a paper's name followed by its size in brackets,
// "ISO_A4_(210.00_x_297.00_MM)" or "ANSI_A_(8.50_x_11.00_Inches)". The size in the name is the
// paper's size, so any such name is a paper we can plot on, whichever device wrote it.

// The paper a canonical name describes (size in millimetres, no margins); false when the name
// carries no size in brackets or an absurd one.
bool odPlotMediaFromName(const OdString& canonicalName, PlotMedia& media);

// The papers of the ISO A and B series, ANSI A to E, ARCH A to E1 and JIS B, each upright and
// turned, under the names drawings use.
std::vector<PlotMedia> odStandardPlotMedia();

// The standard sheet a media name stands for, in any of the forms devices give it:
// "ISO_full_bleed_A2_(594.00_x_420.00_MM)", "ISO_expand_A1_(...)", "ISO_A1_(...)", "A4", "JisB4",
// "ANSI_full_bleed_D_(34.00_x_22.00_Inches)". landscape: 1 or 0 when the name gives a size, else -1.
struct PlotSheet {
  std::string series;  // "ISO", "ANSI", "ARCH" or "JIS"
  std::string size;    // "A1", "D", "E1", "B4", ...
  int landscape = -1;
};
bool odPlotSheetOf(const OdString& name, PlotSheet& sheet);

// The name in the list that is the same standard sheet as `name`, the same way round when the list
// has it so; empty when the list has no such sheet or the name is no standard sheet.
OdString odSameSheetIn(const OdString& name, const std::vector<OdString>& list);

// The device "None" goes by "none_device" in drawings.
bool odIsNoneDeviceName(const OdString& name);
