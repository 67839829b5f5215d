/*
 * Turns a model file read by Assimp into a flat wireframe: world-space vertices plus edges given
 * as index pairs. It then draws the wireframe as a parallel projection tilted about the X axis and
 * scaled to fit an image. AddNode walks the node tree, LoadModelWireframe drives that walk, and
 * RenderModelWireframe draws the result. CModelPreviewView keeps one loaded model and renders it
 * on each paint.
 */
#include "browser/preview/ModelPreview.h"

#include "imaging/ImageFile.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <limits>

namespace {

void AddNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, ModelWireframe& out, int depth) {
  if (!node || depth > 64) return;  // a node cycle in a damaged file ends here
  // Transforms accumulate from the root down, so each vertex lands in scene space.
  const aiMatrix4x4 transform = parent * node->mTransformation;
  for (unsigned m = 0; m < node->mNumMeshes; ++m) {
    if (node->mMeshes[m] >= scene->mNumMeshes) continue;
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
    if (!mesh || !mesh->mVertices) continue;
    // Mesh indices are local to their mesh; adding base makes them point into the shared vertex
    // list.
    const unsigned base = unsigned(out.vertices.size());
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const aiVector3D p = transform * mesh->mVertices[v];
      out.vertices.push_back({p.x, p.y, p.z});
    }
    // The edge cap is tested once per face, so a face is never split.
    for (unsigned f = 0; f < mesh->mNumFaces && out.edges.size() < kModelMaxEdges; ++f) {
      const aiFace& face = mesh->mFaces[f];
      for (unsigned k = 0; k < face.mNumIndices; ++k) {
        // Each face closes on itself: a triangle 0, 1, 2 gives the edges 0-1, 1-2 and 2-0.
        // Out-of-range and repeated indices are skipped.
        const unsigned a = face.mIndices[k], b = face.mIndices[(k + 1) % face.mNumIndices];
        if (a < mesh->mNumVertices && b < mesh->mNumVertices && a != b) out.edges.emplace_back(base + a, base + b);
      }
    }
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c) AddNode(scene, node->mChildren[c], transform, out, depth + 1);
}

}  // namespace

bool LoadModelWireframe(const QString& path, ModelWireframe& out) {
  // The output is cleared first, so any false return leaves an empty model.
  out = ModelWireframe();
  QByteArray data;
  if (!imaging::ReadWholeFile(path, data) || data.isEmpty()) return false;
  Assimp::Importer importer;
  // Read from memory with the file's extension as the hint: the importer opens no other file.
  const QByteArray hint = QFileInfo(path).suffix().toLower().toUtf8();
  const aiScene* scene = importer.ReadFileFromMemory(data.constData(), size_t(data.size()),
                                                     aiProcess_JoinIdenticalVertices, hint.constData());
  if (!scene || !scene->mRootNode) return false;
  AddNode(scene, scene->mRootNode, aiMatrix4x4(), out, 0);
  // Vertices with no edges are cleared as well, so a file that yields only points reads as no
  // model.
  if (out.edges.empty()) out = ModelWireframe();
  return !out.edges.empty();
}

QImage RenderModelWireframe(const ModelWireframe& model, QSize size, double tilt, QRgb background, QRgb ink) {
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(background);
  if (model.IsEmpty()) return image;
  const double c = std::cos(tilt), s = std::sin(tilt);
  std::vector<std::pair<double, double>> points;
  points.reserve(model.vertices.size());
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const auto& v : model.vertices) {
    // This rotates by tilt about the X axis: x stays, y becomes y cos - z sin, and z is discarded.
    const double x = v[0], y = v[1] * c - v[2] * s;
    points.emplace_back(x, y);
    // Non-finite points stay in the list so that the indices still match, but they take no part in
    // the bounds.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // This is true only when no point was finite.
  if (minX > maxX) return image;
  const double margin = 4;
  const double spanX = std::max(maxX - minX, 1e-9), spanY = std::max(maxY - minY, 1e-9);
  // The model is scaled to fit inside a 4-pixel margin. For a 200 x 100 image and spans of 10 x 5,
  // the scale is min(19.2, 18.4) = 18.4, which gives offX = 8 and offY = 4.
  const double scale = std::min((size.width() - 2 * margin) / spanX, (size.height() - 2 * margin) / spanY);
  const double offX = (size.width() - spanX * scale) / 2, offY = (size.height() - spanY * scale) / 2;
  QPainter painter(&image);
  painter.setPen(QPen(QColor(ink), 0));
  for (const auto& [a, b] : model.edges) {
    const auto& p = points[a];
    const auto& q = points[b];
    if (!std::isfinite(p.first + p.second + q.first + q.second)) continue;
    // Y is flipped because image rows grow downward.
    painter.drawLine(QPointF(offX + (p.first - minX) * scale, size.height() - offY - (p.second - minY) * scale),
                     QPointF(offX + (q.first - minX) * scale, size.height() - offY - (q.second - minY) * scale));
  }
  return image;
}

CModelPreviewView::CModelPreviewView(QWidget* parent) : QWidget(parent) {}

bool CModelPreviewView::Load3DSFile(const QString& path, const QString&) {
  const bool ok = LoadModelWireframe(path, m_model);
  update();
  return ok;
}

void CModelPreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Drawn at the screen's own pixels, so that edges stay one pixel wide on a scaled screen.
  const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  // The small subtraction stops a product such as 125.0000001 from rounding up to 126.
  const QSize pixels(int(std::ceil(width() * ratio - 1e-6)), int(std::ceil(height() * ratio - 1e-6)));
  // Seen obliquely from the front, as the model viewer's first view shows it.
  QImage image = RenderModelWireframe(m_model, pixels, 1.0, qRgb(0, 0, 0), qRgb(255, 255, 255));
  image.setDevicePixelRatio(ratio);
  painter.drawImage(0, 0, image);
}
