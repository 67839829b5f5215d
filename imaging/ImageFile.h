#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// Reads a whole file of at most kMaxFileBytes; false with a reason otherwise.
bool ReadWholeFile(const QString& path, QByteArray& out, QString* error = nullptr);

}  // namespace imaging
