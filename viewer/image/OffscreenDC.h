#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

// Draws through a memory bitmap the size of the target's clip box and copies it to the target in
// one transfer when it goes, so that zooming and dragging never show half-drawn frames. On a
// printer (or a print preview) it draws straight into the target.
class COffscreenDC {
public:
  // clipBox: the target's area to cover, in the target's logical coordinates.
  COffscreenDC(QPainter* target, const QRect& clipBox);
  ~COffscreenDC();
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // Where to draw: the memory bitmap's painter (with the target's coordinates) or the target.
  QPainter* Painter() { return m_bMemDC ? &m_memPainter : m_pDC; }
  bool IsMemDC() const { return m_bMemDC; }
  static bool IsPrinting(const QPainter* painter);

private:
  QImage m_bitmap;
  QPainter m_memPainter;
  QPainter* m_pDC;
  QRect m_rect;
  bool m_bMemDC;
};
