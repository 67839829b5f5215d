#include <cmath>
#include <map>
#include <mutex>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "kit/db/OdDbRasterImage.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/services/OdDbHostAppServices.h"
#include "kit/text/TextFontResolver.h"

namespace {

// Pictures larger than this are read scaled down (the display list keeps them in memory).
constexpr qint64 kMaxImagePixels = 16ll * 1024 * 1024;

std::mutex g_imagesLock;
std::map<std::string, QImage> g_images;

QImage loadPicture(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_imagesLock);
    auto it = g_images.find(path);
    if (it != g_images.end()) return it->second;
  }
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(false);
  QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels) {
    double k = std::sqrt(double(kMaxImagePixels) / (double(size.width()) * size.height()));
    reader.setScaledSize(QSize(std::max(1, int(size.width() * k)), std::max(1, int(size.height() * k))));
  }
  QImage img = reader.read();
  if (!img.isNull()) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::lock_guard<std::mutex> lock(g_imagesLock);
  if (g_images.size() > 64) g_images.clear();  // a drawing with many pictures does not pile them up
  g_images.emplace(path, img);
  return img;
}

}  // namespace

void GsVectorizer::drawRasterImage(const OdDbRasterImage& r, const Traits& t, const Context& ctx) {
  if (!(r.displayFlags & OdDbRasterImage::kShow) || !m_out) return;
  auto* def = dynamic_cast<const OdDbRasterImageDef*>(m_db->object(r.imageDefId.getHandle()));
  if (!def || def->sourceFileName.isEmpty()) return;
  std::string path = fonts().locateFile(def->sourceFileName, kEmbeddedImageFile);
  if (path.empty()) {
    // Drawings made elsewhere keep the picture's old absolute path: try its bare name.
    std::string name = def->sourceFileName.toUtf8();
    auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) path = fonts().locateFile(OdString(name.substr(slash + 1)), kEmbeddedImageFile);
  }
  if (path.empty()) return;
  QImage img = loadPicture(path);
  if (img.isNull()) return;
  const double w = r.imageSize.x > 0 ? r.imageSize.x : img.width();
  const double hgt = r.imageSize.y > 0 ? r.imageSize.y : img.height();
  if (!(w > 0) || !(hgt > 0) || !std::isfinite(w) || !std::isfinite(hgt)) return;
  if (r.clipping && r.clipBoundary.size() >= 2) {
    // The clip boundary is in the entity's pixels (top-left pixel centre at 0,0); the picture
    // may have been read at another size.
    const double sx = img.width() / w, sy = img.height() / hgt;
    QPolygonF poly;
    if (r.clipBoundary.size() == 2) {
      const auto& a = r.clipBoundary[0];
      const auto& b = r.clipBoundary[1];
      poly << QPointF(a.x, a.y) << QPointF(b.x, a.y) << QPointF(b.x, b.y) << QPointF(a.x, b.y);
    } else {
      for (const auto& c : r.clipBoundary) poly << QPointF(c.x, c.y);
    }
    for (QPointF& p : poly) p = QPointF((p.x() + 0.5) * sx, (p.y() + 0.5) * sy);
    QPainterPath clip;
    clip.addPolygon(poly);
    clip.closeSubpath();
    if (r.clipInverted) {
      QPainterPath all;
      all.addRect(QRectF(0, 0, img.width(), img.height()));
      clip = all.subtracted(clip);
    }
    QImage clipped(img.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::transparent);
    QPainter p(&clipped);
    p.setClipPath(clip);
    p.drawImage(0, 0, img);
    p.end();
    img = clipped;
  }
  const OdGeMatrix3d& m = ctx.xform;
  OdGePoint3d o = m.transform(r.origin);
  OdGeVector3d u = m.transform(r.uVector * w), v = m.transform(r.vVector * hgt);
  m_out->addImage(img, o, u, v, t.attrs);
}
