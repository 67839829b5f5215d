#pragma once

#include <vector>

#include "kit/plot/PlotDeviceCatalog.h"

// Canonical media names as drawings store them: a paper's name followed by its size in brackets,
// "ISO_A4_(210.00_x_297.00_MM)" or "ANSI_A_(8.50_x_11.00_Inches)". The size in the name is the
// paper's size, so any such name is a paper we can plot on, whichever device wrote it.

// The paper a canonical name describes (size in millimetres, no margins); false when the name
// carries no size in brackets or an absurd one.
bool odPlotMediaFromName(const OdString& canonicalName, PlotMedia& media);

// The papers of the ISO A and B series, ANSI A to E and ARCH A to E1, each upright and turned,
// under the names drawings use.
std::vector<PlotMedia> odStandardPlotMedia();

// The device "None" goes by "none_device" in drawings.
bool odIsNoneDeviceName(const OdString& name);
