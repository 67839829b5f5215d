#pragma once

#include "kit/base/OdString.h"
#include "kit/ps/OdPsPlotStyleTable.h"

class QWidget;

// The plot style table editor for the page setup's "..." button.
int RunPlotStyleTableEditor(QWidget* parent, const OdString& path, OdPsPlotStyleTable* table,
                            OdPsPlotStyleTablePtr& edited);
