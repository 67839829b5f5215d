#include <cmath>
#include <map>
#include <mutex>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "kit/db/OdDbRasterImage.h"
#include "kit/gs/GsImageAdjust.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/services/OdDbHostAppServices.h"
#include "kit/text/TextFontResolver.h"
#include "util/RegularFile.h"

namespace {

// Pictures larger than this are read scaled down (the display list keeps them in memory).
constexpr qint64 kMaxImagePixels = 16ll * 1024 * 1024;
// Largest picture file read for a drawing.
constexpr std::uint64_t kMaxPictureFileBytes = 512ull * 1024 * 1024;

// A picture as read: colour pictures ARGB32 premultiplied, bitonal ones in their indexed form.
struct Picture {
  QImage image;
  bool bitonal = false;
};

std::mutex g_imagesLock;
std::map<std::string, Picture> g_images;

Picture loadPicture(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_imagesLock);
    auto it = g_images.find(path);
    if (it != g_images.end()) return it->second;
  }
  // Read as a regular file of a bounded size only: a FIFO or device under a picture's name must not
  // hold the drawing's render (or a thumbnail worker) forever.
  QByteArray bytes;
  {
    util::RegularFile file;
    if (file.Open(path) && file.Size() <= kMaxPictureFileBytes) {
      bytes.resize(qsizetype(file.Size()));
      const std::int64_t n = file.Read(bytes.data(), size_t(bytes.size()));
      bytes.resize(n > 0 ? qsizetype(n) : 0);
    }
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // The extension names the format first (TGA has no signature), the content decides otherwise.
  const std::size_t dot = path.find_last_of('.');
  const QByteArray suffix = dot == std::string::npos || path.find('/', dot) != std::string::npos
                                ? QByteArray()
                                : QByteArray::fromStdString(path.substr(dot + 1)).toLower();
  QImageReader reader(&buffer, suffix);
  reader.setAutoTransform(false);
  QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels) {
    double k = std::sqrt(double(kMaxImagePixels) / (double(size.width()) * size.height()));
    reader.setScaledSize(QSize(std::max(1, int(size.width() * k)), std::max(1, int(size.height() * k))));
  }
  QImage img = reader.read();
  Picture pic;
  pic.image = gsBitonalForm(img);
  pic.bitonal = !pic.image.isNull();
  if (!pic.bitonal && !img.isNull()) pic.image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::lock_guard<std::mutex> lock(g_imagesLock);
  if (g_images.size() > 64) g_images.clear();  // a drawing with many pictures does not pile them up
  g_images.emplace(path, pic);
  return pic;
}

// Leaves out what lies outside the clip path (inside it when inverted).
QImage clipPicture(const QImage& img, const QPainterPath& clip, bool bitonal) {
  QImage mask(img.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter p(&mask);
  p.setClipPath(clip);
  if (bitonal)
    p.fillRect(mask.rect(), Qt::black);
  else
    p.drawImage(0, 0, img);
  p.end();
  if (!bitonal) return mask;
  // Bitonal pictures keep their indexed form: pixels outside take the empty index.
  QImage out = img;
  for (int y = 0; y < out.height(); ++y) {
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    uchar* line = out.scanLine(y);
    for (int x = 0; x < out.width(); ++x)
      if (qAlpha(m[x]) < 128) line[x] = 2;
  }
  return out;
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
  const Picture pic = loadPicture(path);
  QImage img = pic.image;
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
    img = clipPicture(img, clip, pic.bitonal);
  }
  // Bitonal pictures show their background unless their transparency is on.
  if (pic.bitonal) gsSetBitonalBackground(img, !(r.displayFlags & OdDbRasterImage::kTransparent));
  img = gsAdjustPicture(img, r.brightness, r.contrast, r.fade);
  const OdGeMatrix3d& m = ctx.xform;
  OdGePoint3d o = m.transform(r.origin);
  OdGeVector3d u = m.transform(r.uVector * w), v = m.transform(r.vVector * hgt);
  m_out->addImage(img, o, u, v, t.attrs);
}
