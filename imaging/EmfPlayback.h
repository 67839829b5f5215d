#pragma once

// The enhanced metafile player's parts, shared by its two source files.

#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/GdiPlayback.h"

#include <QByteArray>
#include <QRegion>

#include <vector>

namespace imaging {

constexpr size_t kMaxEmfObjects = 65535;

struct EmfHeader {
  QRectF bounds;      // reference device pixels
  QRectF frameMm100;  // hundredths of a millimetre
  double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
  size_t handles = 0;
  QRectF frame() const {  // the picture's frame in reference device pixels
    if (frameMm100.width() <= 0 || frameMm100.height() <= 0) return bounds;
    return QRectF(frameMm100.left() / 100 * pxPerMmX, frameMm100.top() / 100 * pxPerMmY,
                  frameMm100.width() / 100 * pxPerMmX, frameMm100.height() / 100 * pxPerMmY);
  }
};

// A rectangle of four 32-bit edges; inclusive ones reach one unit further.
QRectF ReadRectl(ByteReader& r, bool inclusive);

// Points of 16-bit or 32-bit coordinates; empty when the record cannot hold count of them.
template <typename Read>
inline std::vector<QPointF> ReadPoints(ByteReader& r, uint32_t count, size_t each, Read read) {
  std::vector<QPointF> pts;
  if (count == 0 || !r.has(size_t(count) * each)) return pts;
  pts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double x = read(r), y = read(r);
    pts.emplace_back(x, y);
  }
  return pts;
}

class EmfPlayer {
public:
  EmfPlayer(const QByteArray& data, const EmfHeader& h, GdiPlayback& gdi)
      : m_data(data), m_header(h), m_gdi(gdi), m_objects(std::min(h.handles, kMaxEmfObjects)) {}
  void play();

private:
  DcState& dc() { return m_gdi.dc(); }
  void updateMapping();
  GdiObject* object(uint32_t ih, bool create);
  // A bitmap that a record carries at offsets from its start.
  QImage dib(ByteReader& rec, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, DibHeader* header,
             bool alpha = false);
  QPointF point(ByteReader& r);
  void polyRecord(uint32_t type, ByteReader& r);
  void pathOrStroke(const QPainterPath& p);
  void text(ByteReader& r, bool wide);
  // Mapping, state, drawing and path records.
  void record(uint32_t type, ByteReader& r);
  void select(uint32_t ih);
  void apply(const GdiObject& o);
  // Region data (a header and rectangles) is in device units, which are the frame's.
  bool readRegion(ByteReader& r, uint32_t cb, QRegion& region);
  void clipRegion(ByteReader& r);
  static QImage transparent(const QImage& img, QRgb key);
  // Text with its characters either as bytes or as UTF-16 and an optional clip rectangle.
  void smallText(ByteReader& r);
  // Object, bitmap, text and region records.
  void otherRecord(uint32_t type, ByteReader& r);

  const QByteArray& m_data;
  const EmfHeader& m_header;
  GdiPlayback& m_gdi;
  std::vector<GdiObject> m_objects;
};

}  // namespace imaging
