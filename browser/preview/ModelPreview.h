#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

// A 3-D model's edges, read from a 3DS file (any format the model importer knows), for a plain
// wireframe picture in the preview pane.
struct ModelWireframe {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::pair<unsigned, unsigned>> edges;
  bool IsEmpty() const { return edges.empty(); }
};

// Limits of what is drawn: larger models keep only their first edges.
inline constexpr std::size_t kModelMaxEdges = 2'000'000;

// False (wireframe empty) for an unreadable file or a model without faces.
bool LoadModelWireframe(const QString& path, ModelWireframe& out);
// The edges seen from above, turned about the x axis by `tilt` radians, fitted into the picture.
QImage RenderModelWireframe(const ModelWireframe& model, QSize size, double tilt, QRgb background, QRgb ink);

// The preview pane's model view: shows one loaded model as a wireframe fitted to the window.
class CModelPreviewView : public QWidget {
  Q_OBJECT
public:
  explicit CModelPreviewView(QWidget* parent = nullptr);

  // Loads the model (the name twice, as the pane passes it); false keeps the window empty.
  bool Load3DSFile(const QString& path, const QString& name);
  void ZoomAll() { update(); }
  const ModelWireframe& Model() const { return m_model; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  ModelWireframe m_model;
};
