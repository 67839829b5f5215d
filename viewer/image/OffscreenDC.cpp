/*
 * Decides for each paint whether to buffer. On a non-printer target with a non-empty clip box, it
 * paints into an RGB32 bitmap sized at the device pixel ratio and translated into target
 * coordinates, which the destructor copies back at the box's origin. Otherwise, including when the
 * bitmap cannot be allocated, drawing goes straight to the target.
 */
#include "viewer/image/OffscreenDC.h"

#include <QPaintDevice>

bool COffscreenDC::IsPrinting(const QPainter* painter) {
  const QPaintDevice* device = painter ? painter->device() : nullptr;
  return device && device->devType() == QInternal::Printer;
}

COffscreenDC::COffscreenDC(QPainter* target, const QRect& clipBox)
    : m_pDC(target), m_rect(clipBox), m_bMemDC(target && !IsPrinting(target) && !clipBox.isEmpty()) {
  if (!m_bMemDC) return;
  const qreal ratio = target->device() ? target->device()->devicePixelRatioF() : 1.0;
  m_bitmap = QImage((QSizeF(m_rect.size()) * ratio).toSize(), QImage::Format_RGB32);
  if (m_bitmap.isNull()) {
    // No memory for the bitmap: draw straight into the target rather than not at all.
    m_bMemDC = false;
    return;
  }
  m_bitmap.setDevicePixelRatio(ratio);
  m_memPainter.begin(&m_bitmap);
  m_memPainter.translate(-m_rect.topLeft());
}

COffscreenDC::~COffscreenDC() {
  if (!m_bMemDC) return;
  m_memPainter.end();
  m_pDC->drawImage(m_rect.topLeft(), m_bitmap);
}
