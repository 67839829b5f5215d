#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace imaging {

// A drawing object of a metafile's object table.
struct GdiObject {
  enum Kind { None, Pen, Brush, Font, Region, Other } kind = None;
  // Pen: style (low 4 bits of the GDI style plus cap and join bits), width in logical units;
  // cosmetic pens are one device pixel wide whatever their width.
  uint32_t penStyle = 0;
  double penWidth = 0;
  bool cosmetic = true;
  // Brush: style 0 solid, 1 null, 2 hatched, 3/5/6 pattern; hatch index.
  uint32_t brushStyle = 0;
  uint32_t hatch = 0;
  QImage pattern;
  QColor colour = Qt::black;
  // Font.
  double fontHeight = 0;
  double escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 0;
  QString face;
  std::vector<QRectF> regionRects;  // Region: in the coordinates the record gave
};

// GDI colour reference 0x00BBGGRR (the flag byte is ignored).
inline QColor ColourRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Decodes narrow text as the font's character set says (Korean files mostly use code page 949).
QString DecodeAnsiText(const char* bytes, int length, int charset);

GdiObject StockObject(uint32_t index);  // GDI stock objects by number (WHITE_BRUSH 0 ...)

// The state of a device context that save/restore keeps.
struct DcState {
  int mapMode = 1;
  QPointF windowOrg{0, 0}, viewportOrg{0, 0};
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  QTransform world;        // world to page
  QTransform pageToFrame;  // page to the picture's frame space, recomputed by the player
  GdiObject pen = StockObject(7), brush = StockObject(0), font = StockObject(13);
  QColor textColour = Qt::black, bkColour = Qt::white;
  int bkMode = 2;  // 1 transparent, 2 opaque
  uint32_t textAlign = 0;
  int polyFillMode = 1;  // 1 alternate, 2 winding
  QPointF current{0, 0};
  bool hasClip = false;
  QRegion clip;  // in frame space
};

// Draws the primitives of a metafile through a QPainter. The player keeps pageToFrame up to date;
// frameToTarget maps the picture's frame space onto the caller's rectangle.
class GdiPlayback {
public:
  GdiPlayback(QPainter& painter, const QTransform& frameToTarget);
  ~GdiPlayback();
  GdiPlayback(const GdiPlayback&) = delete;
  GdiPlayback& operator=(const GdiPlayback&) = delete;

  // The device context's state, which the players change record by record.
  DcState& dc() { return m_dc; }
  const DcState& dc() const { return m_dc; }

  QTransform logicalToFrame() const { return m_dc.world * m_dc.pageToFrame; }
  QTransform logicalToTarget() const { return logicalToFrame() * m_frameToTarget; }
  const QTransform& frameToTarget() const { return m_frameToTarget; }

  // A shape in logical coordinates, filled with the brush and/or outlined with the pen; while a
  // path is being recorded it is added to the path instead.
  void shape(const QPainterPath& logical, bool fill, bool stroke);
  void polyline(const std::vector<QPointF>& pts);
  void polygon(const std::vector<QPointF>& pts);
  void polyPolygon(const std::vector<std::vector<QPointF>>& polys);
  void lineTo(QPointF p);
  void rectangle(QRectF r);
  void roundRect(QRectF r, QSizeF corner);
  void ellipse(QRectF r);
  enum ArcKind { Arc, Chord, Pie };
  void arc(QRectF r, QPointF start, QPointF end, ArcKind kind);
  void setPixel(QPointF p, QColor c);

  // Text at a logical reference point (or the current position with TA_UPDATECP); dx are the
  // logical advances when the record gives them; clipRect/opaqueRect as the ETO options say.
  void text(QPointF ref, const QString& s, const std::vector<double>& dx, const QRectF* rect, uint32_t options);

  // A bitmap drawn from its source rectangle (pixels, rows top-down) into a logical rectangle.
  void bitmap(const QImage& image, QRectF src, QRectF dest, uint32_t rop, double opacity = 1.0);
  // Fills a region in frame coordinates with a brush (the selected one when null).
  void fillRegion(const QRegion& frameRegion, const GdiObject* brush);
  // Fills a logical rectangle with the brush (pattern blits without a bitmap).
  void patBlt(QRectF dest, uint32_t rop);

  void saveDc();
  void restoreDc(int relative);

  // Clipping in logical coordinates, or in frame coordinates for region records.
  void intersectClip(QRectF logical);
  void excludeClip(QRectF logical);
  void setClipFrame(const QRegion* frameRegion, int mode);
  // Rectangles under a transform as a region (rounded to whole units, far coordinates clamped).
  static QRegion regionOf(const std::vector<QRectF>& rects, const QTransform& t);

  // Bitmaps in one picture may decode at most this many pixels in all: a small file can hold many
  // records whose compressed bitmaps each promise the largest size.
  static constexpr int64_t kPixelBudget = 120'000'000;
  // Takes a bitmap's pixels from the budget; false when they would exceed it.
  bool takePixels(const unsigned char* dibHeader, size_t size);
  // A metafile bitmap, decoded when the budget allows; null otherwise.
  QImage decodeBitmap(const unsigned char* header, size_t headerSize, const unsigned char* bits, size_t bitsSize,
                      bool alpha = false);

  // Path recording.
  void beginPath();
  void endPath() { m_recording = false; }
  void abortPath();
  void closeFigure();
  void fillPath(bool fill, bool stroke);
  void selectClipPath(int mode);
  bool recording() const { return m_recording; }
  QPainterPath& path() { return m_path; }
  void moveTo(QPointF p);

private:
  void applyClip();
  QPen makePen() const;
  QBrush makeBrush() const;

  DcState m_dc;
  QPainter& m_painter;
  QTransform m_base;
  QTransform m_frameToTarget;
  bool m_hadClip = false;
  std::vector<DcState> m_saved;
  bool m_recording = false;
  QPainterPath m_path;
  int64_t m_pixelsLeft = kPixelBudget;
};

}  // namespace imaging
