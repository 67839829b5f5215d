#pragma once

// The Windows metafile player's parts, shared by its two source files.

#include "imaging/ByteReader.h"
#include "imaging/GdiPlayback.h"

#include <QByteArray>

#include <vector>

namespace imaging {

constexpr size_t kMaxWmfObjects = 65535;

struct WmfHeader {
  bool placeable = false;
  QRectF bounds;  // logical units
  int inch = 1440;
  size_t recordsAt = 0;
  size_t objects = 0;
};

// Points of two 16-bit coordinates; empty when the record cannot hold count of them.
std::vector<QPointF> ReadWmfPoints(ByteReader& r, int count);

// The rectangle of four edges as the records give them.
inline QRectF Ltrb(int l, int t, int r, int b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

class WmfPlayer {
public:
  WmfPlayer(const QByteArray& data, const WmfHeader& h, GdiPlayback& gdi)
      : m_data(data), m_header(h), m_gdi(gdi), m_objects(std::min(h.objects, kMaxWmfObjects)) {}
  void play();

private:
  DcState& dc() { return m_gdi.dc(); }
  // The window maps onto the picture's bounds, which the caller's rectangle shows.
  void updateMapping();
  int addObject(const GdiObject& o);
  void deleteObject(size_t i);
  void selectObject(size_t i);
  void selectRegion(const GdiObject* o);
  void text(ByteReader& p, QPointF at, int count, uint32_t options, const QRectF* rect);
  void bitmapRecord(ByteReader& p, uint32_t rop, QRectF src, QRectF dest);
  void record(int func, ByteReader& p, size_t bytes);
  void createRegion(ByteReader& p);
  // Object and bitmap records.
  void otherRecord(int func, ByteReader& p, size_t bytes);

  const QByteArray& m_data;
  const WmfHeader& m_header;
  GdiPlayback& m_gdi;
  std::vector<GdiObject> m_objects;
  size_t m_firstFree = 0;
};

}  // namespace imaging
