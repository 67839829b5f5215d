#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace imaging {

// Windows metafiles (WMF, with or without the placeable header) and enhanced metafiles (EMF)
// played onto a QPainter. Probing reads the headers only and gives the picture's size in pixels
// at 96 dots per inch; playing draws the picture scaled into the target rectangle. Unknown records
// are skipped by their size; a record whose size runs past the data ends the playback.
bool ProbeWmf(const QByteArray& data, QSize* pixels = nullptr, QString* error = nullptr);
bool PlayWmf(const QByteArray& data, QPainter& painter, const QRectF& target, QString* error = nullptr);

bool ProbeEmf(const QByteArray& data, QSize* pixels = nullptr, QString* error = nullptr);
bool PlayEmf(const QByteArray& data, QPainter& painter, const QRectF& target, QString* error = nullptr);

bool LooksLikeWmf(const QByteArray& data);
bool LooksLikeEmf(const QByteArray& data);

}  // namespace imaging
