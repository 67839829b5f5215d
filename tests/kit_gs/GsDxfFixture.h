#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <QImage>

#include "GsTestUtil.h"
#include "tests/kit_gs/DxfRenderRig.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"

// A DXF of an ENTITIES section only (the reader makes the tables and layouts around it).
inline std::string dxfWithEntities(const std::string& entities, const std::string& header = std::string()) {
  std::string s;
  if (!header.empty()) s += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
  return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The model of a drawing drawn into w x h pixels over a fixed window of the world (x0, y0)-(x1, y1),
// so that pixels can be told from coordinates: px = (x - x0) / (x1 - x0) * w, py = h - ... .
inline QImage renderModelWindow(OdDbDatabase* db, int w, int h, double x0, double y0, double x1, double y1,
                                bool plot = false) {
  DxfRenderRig rig(db, OdDbObjectId(), w, h, plot);
  if (!rig.view) return QImage();
  rig.view->setView(OdGePoint3d((x0 + x1) / 2, (y0 + y1) / 2, 1), OdGePoint3d((x0 + x1) / 2, (y0 + y1) / 2, 0),
                    OdGeVector3d(0, 1, 0), x1 - x0, y1 - y0);
  return rig.frame();
}

// Bytes written little-endian, as the drawing formats store numbers.
struct LeBytes {
  std::string bytes;
  LeBytes& rl(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  LeBytes& rd(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(char((b >> (8 * i)) & 0xFF));
    return *this;
  }
  LeBytes& pt(double x, double y, double z = 0) { return rd(x).rd(y).rd(z); }
  LeBytes& raw(const std::string& s) {
    bytes += s;
    return *this;
  }
};

// Binary data as DXF groups 310 (hex, at most 127 bytes a line).
inline std::string dxfHexChunks(const std::string& bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 127) {
    out += "310\n";
    for (std::size_t i = at; i < bytes.size() && i < at + 127; ++i) {
      out.push_back(hex[(unsigned char)bytes[i] >> 4]);
      out.push_back(hex[(unsigned char)bytes[i] & 15]);
    }
    out += "\n";
  }
  return out;
}

// Entities of a DXF drawn over the world square (0, 0)-(100, 100) into 200 x 200 pixels: the point
// (x, y) lands on the pixel (2x, 200 - 2y).
inline QImage renderSquare100(const std::string& entities) {
  OdDbDatabasePtr db = odReadDxfData(dxfWithEntities(entities));
  return renderModelWindow(db.get(), 200, 200, 0, 0, 100, 100);
}

// Ink in a 5 x 5 pixel square round a world point of renderSquare100's square.
inline int inkAtSquare100(const QImage& img, double x, double y) {
  return inkIn(img, QRect(int(x * 2) - 2, 200 - int(y * 2) - 2, 5, 5));
}
