#pragma once

#include <QString>
#include <QStringList>

// The plot style tables every user starts with: monochrome.ctb, grayscale.ctb, acad.ctb and
// acad.stb, written into the plot style folder when it holds no table at all (a new user), so
// that page setup offers tables and the editor can be reached. Never overwrites a file. Returns
// the names of the tables written.
QStringList EnsureStandardPlotStyleTables(const QString& folder);
