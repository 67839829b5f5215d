#include "kit/gs/OdGsDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QPainter>

#include "kit/gs/GsRenderer.h"
#include "kit/gs/OdGiRasterImage.h"

namespace {
// A frame larger than this is not rendered (bounded memory for any device rectangle).
constexpr long long kMaxFramePixels = 64LL * 1024 * 1024;
constexpr long kMaxFrameSide = 32767;
}  // namespace

OdGsDevice::OdGsDevice() { std::memcpy(m_palette, odcmAcadDarkPalette(), sizeof(m_palette)); }

OdGsDevice::~OdGsDevice() {
  for (auto& v : m_views) v->setDevice(nullptr);
}

void OdGsDevice::setBackgroundColor(ODCOLORREF color) {
  m_background = color & 0x00FFFFFFu;
  invalidate();
}

void OdGsDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
  std::memcpy(m_palette, odcmAcadDarkPalette(), sizeof(m_palette));
  if (palette)
    for (int i = 0; i < std::min(numColors, 256); ++i) m_palette[i] = palette[i] & 0x00FFFFFFu;
  invalidate();
}

const ODCOLORREF* OdGsDevice::getLogicalPalette(int& numColors) const {
  numColors = 256;
  return m_palette;
}

OdGsViewPtr OdGsDevice::createView() const { return OdGsViewPtr::createObject(); }

void OdGsDevice::addView(const OdGsViewPtr& view) { insertView(numViews(), view); }

void OdGsDevice::insertView(int index, const OdGsViewPtr& view) {
  if (!view) return;
  index = std::clamp(index, 0, numViews());
  view->setDevice(this);
  m_views.insert(m_views.begin() + index, view);
  invalidate();
}

bool OdGsDevice::eraseView(const OdGsViewPtr& view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return false;
  (*it)->setDevice(nullptr);
  m_views.erase(it);
  invalidate();
  return true;
}

void OdGsDevice::eraseAllViews() {
  for (auto& v : m_views) v->setDevice(nullptr);
  m_views.clear();
  invalidate();
}

OdGsView* OdGsDevice::viewAt(int index) const {
  if (index < 0 || index >= numViews()) return nullptr;
  return m_views[std::size_t(index)].get();
}

void OdGsDevice::onSize(const OdGsDCRect& rect) {
  if (rect == m_rect) return;
  m_rect = rect;
  invalidate();
}

void OdGsDevice::render() {
  long w = std::labs(m_rect.m_max.x - m_rect.m_min.x), h = std::labs(m_rect.m_max.y - m_rect.m_min.y);
  ++m_renderCount;
  m_frameValid = true;
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide || (long long)w * h > kMaxFramePixels) {
    m_frame = QImage();
    return;
  }
  if (m_frame.width() != w || m_frame.height() != h) m_frame = QImage(int(w), int(h), QImage::Format_RGB32);
  if (m_frame.isNull()) return;  // no memory for the frame: nothing is shown
  m_frame.fill(QColor(ODGETRED(m_background), ODGETGREEN(m_background), ODGETBLUE(m_background)));
  QPainter p(&m_frame);
  QPointF origin(std::min(m_rect.m_min.x, m_rect.m_max.x), std::min(m_rect.m_min.y, m_rect.m_max.y));
  QRectF frame(0, 0, double(w), double(h));
  for (const auto& v : m_views) gsRenderView(p, *v, m_palette, origin, frame);
}

void OdGsDevice::renderTo(QPainter& painter) {
  QRectF frame = QRectF(QPointF(m_rect.m_min.x, m_rect.m_min.y), QPointF(m_rect.m_max.x, m_rect.m_max.y)).normalized();
  if (frame.isEmpty()) return;
  painter.save();
  painter.fillRect(frame, QColor(int(ODGETRED(m_background)), int(ODGETGREEN(m_background)), int(ODGETBLUE(m_background))));
  for (const auto& v : m_views) gsRenderView(painter, *v, m_palette, QPointF(0, 0), frame);
  painter.restore();
}

void OdGsDevice::update(const OdGsDCRect* rect) {
  if (!m_frameValid) render();
  present(rect);
}

void OdGsDevice::present(const OdGsDCRect*) {}

namespace {
// A window target stored as an object or as a variant value holding it; null otherwise.
OdGsWindowTarget* windowTarget(OdGsDevice& device, const char16_t* name) {
  OdRxObjectPtr held = device.properties()->getAt(name);
  if (auto* value = dynamic_cast<OdRxVariantValue*>(held.get()))
    held = value->value().type() == OdVariant::kObject ? value->value().getObject() : OdRxObjectPtr();
  return dynamic_cast<OdGsWindowTarget*>(held.get());
}
}  // namespace

void OdGsScreenDevice::update(const OdGsDCRect* rect) {
  if (OdGsWindowTarget* hdc = windowTarget(*this, u"WindowHDC"); hdc && hdc->painter) {
    renderTo(*hdc->painter);
    return;
  }
  OdGsDevice::update(rect);
}

void OdGsScreenDevice::present(const OdGsDCRect* rect) {
  OdGsWindowTarget* target = windowTarget(*this, u"WindowHWND");
  if (!target || !target->painter || frame().isNull()) return;
  if (rect) {
    QRect r = QRect(QPoint(rect->m_min.x, rect->m_max.y), QPoint(rect->m_max.x, rect->m_min.y)).normalized();
    target->painter->drawImage(r.topLeft(), frame(), r);
  } else {
    target->painter->drawImage(QPoint(0, 0), frame());
  }
}

OdGsBitmapDevice::OdGsBitmapDevice() { properties()->putAt(u"RasterImage", OdRxObjectPtr()); }

void OdGsBitmapDevice::present(const OdGsDCRect*) {
  if (frame().isNull()) {
    properties()->putAt(u"RasterImage", OdRxObjectPtr());
    return;
  }
  properties()->putAt(u"RasterImage", OdRxObjectPtr(OdGiRasterImagePtr::createObject(frame())));
}
