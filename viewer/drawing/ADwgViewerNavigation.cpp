// The drawing view's zoom commands, pan arithmetic, keys and previous/next drawing.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "kit/gs/GsViewPE.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvWorkspace.h"
#include "viewer/ViewerHost.h"
#include "viewer/cmdline/CommandLineBar.h"
#include "viewer/drawing/ADwgViewerView.h"

short CADwgViewerView::DragState = -1;
short CADwgViewerView::DragMode = CADwgViewerView::DRAG_MODE_NONE;
int CADwgViewerView::DragMiddleButton = 0;
QPoint CADwgViewerView::DragStart;
QPoint CADwgViewerView::DragLast;
QPoint CADwgViewerView::DragCurrent;

namespace {

constexpr double kZoomStep = 0.9;

OdGsView* FirstView(const OdGsDevicePtr& device) {
  return device && device->numViews() > 0 ? device->viewAt(0) : nullptr;
}

// Client pixels to eye coordinates of the view (client to device pixels by the screen's ratio,
// then the inverse of screen x projection); false when a degenerate view has none, so that a pan
// or zoom does nothing rather than fail.
bool ClientToEye(const OdGsView& view, double ratio, OdGeMatrix3d& toEye) {
  try {
    toEye = (view.screenMatrix() * view.projectionMatrix()).inverse() *
            OdGeMatrix3d::scaling(OdGeScale3d(ratio, ratio, 1.0));
    return true;
  } catch (const OdError&) {
    return false;
  }
}

// floor(v), plus one when the fraction is at least a half.
long RoundHalfUp(double v) {
  const double f = std::floor(v);
  return static_cast<long>(f) + (v - f >= 0.5 ? 1 : 0);
}

const QStringList& DrawingExtensions() {
  static const QStringList extensions = {QStringLiteral(".DWG"), QStringLiteral(".DWF"), QStringLiteral(".DXF")};
  return extensions;
}

}  // namespace

void CADwgViewerView::MapNavigationCommands() {
  MapCommand(ID_ZOOM_WINDOW, [this] { OnZoomWindow(); });
  MapCommand(ID_ZOOM_IN, [this] { OnZoomIn(); });
  MapCommand(ID_ZOOM_OUT, [this] { OnZoomOut(); });
  MapCommand(ID_ZOOM_MOVE, [this] { OnZoomMove(); });
  MapCommand(ID_PREV_FILE, [this] { OnPrevFile(); });
  MapCommand(ID_NEXT_FILE, [this] { OnNextFile(); });
  MapUpdate(ID_PREV_FILE, [this](CCmdUI* ui) { OnUpdatePrevFile(ui); });
  MapUpdate(ID_NEXT_FILE, [this](CCmdUI* ui) { OnUpdateNextFile(ui); });
  MapCommand(ID_BACK_TO_FILES, [this] { OnBackToFiles(); });
  MapUpdate(ID_BACK_TO_FILES, [this](CCmdUI* ui) { OnUpdateBackToFiles(ui); });
  setMouseTracking(true);
}

void CADwgViewerView::OnZoomIn() {
  OdGsView* view = FirstView(m_pDevice);
  if (!view) return;
  view->zoom(1.0 / kZoomStep);
  update();
}

void CADwgViewerView::OnZoomOut() {
  OdGsView* view = FirstView(m_pDevice);
  if (!view) return;
  view->zoom(kZoomStep);
  update();
}

void CADwgViewerView::OnZoomWindow() {
  DrawPickBox(false);
  DragState = 0;
  DragMode = DRAG_MODE_WINDOW;
}

void CADwgViewerView::OnZoomMove() {
  DrawCrosshair(false);
  DrawPickBox(false);
  DragState = 0;
  DragMode = DRAG_MODE_MOVE;
}

void CADwgViewerView::ZoomWindow(int x1, int y1, int x2, int y2) {
  OdGsView* view = FirstView(m_pDevice);
  if (!view) return;
  OdGeMatrix3d toEye;
  if (!ClientToEye(*view, DeviceRatio(), toEye)) return;
  const OdGePoint3d p1 = toEye.transform(OdGePoint3d(x1, y1, 0));
  const OdGePoint3d p2 = toEye.transform(OdGePoint3d(x2, y2, 0));
  const OdGeVector3d d = p2 - p1;
  if (std::fabs(d.x) <= 1e-10 || std::fabs(d.y) <= 1e-10) return;
  const OdGePoint3d middle = p1 + d / 2.0;
  view->dolly(OdGeVector3d(middle.x, middle.y, middle.z));
  view->zoom(std::min(view->fieldWidth() / std::fabs(d.x), view->fieldHeight() / std::fabs(d.y)));
}

void CADwgViewerView::Pan(int dx, int dy) {
  // By whole screen pixels, the nearest to the client distance on a scaled screen: the frame then
  // keeps the pixels still on screen and draws only the strips the move uncovers.
  const double ratio = DeviceRatio();
  PanBy(std::round(dx * ratio) / ratio, std::round(dy * ratio) / ratio);
}

void CADwgViewerView::PanBy(double dx, double dy) {
  OdGsView* view = FirstView(m_pDevice);
  OdGeMatrix3d toEye;
  if (!view || !ClientToEye(*view, DeviceRatio(), toEye)) return;
  view->dolly(toEye.transform(OdGeVector3d(-dx, -dy, 0)));
}

void CADwgViewerView::OnMouseWheel(unsigned, short delta, QPoint screenPoint) {
  OdGsView* view = FirstView(m_pDevice);
  if (!view) return;
  const QPoint client = mapFromGlobal(screenPoint);
  const OdGePoint3d centre = view->worldToDeviceMatrix().transform(view->position());
  // The centre's device pixel, in client pixels (a half client pixel on a screen scaled twice).
  const double ratio = DeviceRatio();
  const double cx = double(RoundHalfUp(centre.x)) / ratio;
  const double cy = double(RoundHalfUp(centre.y)) / ratio;
  // The point under the cursor goes to the centre, the zoom keeps the centre, and the point
  // goes back under the cursor.
  PanBy(cx - client.x(), cy - client.y());
  // By the angle turned: 120 units (one notch) is one zoom step, and the many small events of a
  // fine wheel or a touchpad add up to the same. A runaway value is held to ten steps.
  const double steps = std::clamp(delta / 120.0, -10.0, 10.0);
  view->zoom(std::pow(1.0 / kZoomStep, steps));
  PanBy(client.x() - cx, client.y() - cy);
  // A frame too slow to follow the wheel (a huge drawing, or one drawn while a finer list is made)
  // is stood in for by the last one scaled until the wheel rests.
  if (m_pDevice->lastWholeFrameMs() > m_dStandInFromMs) {
    m_pDevice->setStandInFrames(true);
    m_wheelRest.start(m_nWheelRestMs);
  }
  update();
}

void CADwgViewerView::OnKeyDown(int key) {
  if (key == Qt::Key_PageUp)
    OnPrevFile();
  else if (key == Qt::Key_PageDown)
    OnNextFile();
}

void CADwgViewerView::OnChar(int ch) {
  auto* host = dynamic_cast<IViewerHost*>(GetParentFrame());
  if (CCommandLineBar* bar = host ? host->CommandLineBar() : nullptr) bar->ForwardChar(ch);
}

bool CADwgViewerView::PreTranslateMessage(QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) OnChar(27);
  return false;
}

void CADwgViewerView::OnContextMenu(QPoint screenPoint) {
  if (CKvWorkspace* workspace = CKvWorkspace::GetWorkspace())
    workspace->ShowPopupMenu(IDR_DWG_ZOOM_MENU, screenPoint, this);
}

void CADwgViewerView::OnPrevFile() {
  auto* files = dynamic_cast<IViewerFileList*>(GetDocument());
  auto* host = dynamic_cast<IViewerHost*>(GetParentFrame());
  if (!files || !host) return;
  QString path;
  if (!files->GetPrevFile(DrawingExtensions(), host->CurrentFolder(), path)) return;
  OpenNamedDrawing(path);
}

void CADwgViewerView::OnNextFile() {
  auto* files = dynamic_cast<IViewerFileList*>(GetDocument());
  auto* host = dynamic_cast<IViewerHost*>(GetParentFrame());
  if (!files || !host) return;
  QString path;
  if (!files->GetNextFile(DrawingExtensions(), host->CurrentFolder(), path)) return;
  OpenNamedDrawing(path);
}

void CADwgViewerView::OnBackToFiles() {
  if (auto* host = dynamic_cast<IViewerHost*>(GetParentFrame())) host->BackToFiles();
}

void CADwgViewerView::OnUpdateBackToFiles(CCmdUI* pCmdUI) {
  pCmdUI->Enable(dynamic_cast<IViewerHost*>(GetParentFrame()) != nullptr);
}

void CADwgViewerView::OnUpdatePrevFile(CCmdUI* pCmdUI) {
  auto* files = dynamic_cast<IViewerFileList*>(GetDocument());
  pCmdUI->Enable(files && files->CurrentFileIndex() != 0);
}

void CADwgViewerView::OnUpdateNextFile(CCmdUI* pCmdUI) {
  auto* files = dynamic_cast<IViewerFileList*>(GetDocument());
  pCmdUI->Enable(files && files->CurrentFileIndex() < static_cast<int>(files->FileNames().size()) - 1);
}

void CADwgViewerView::keyPressEvent(QKeyEvent* event) {
  PreTranslateMessage(event);
  switch (event->key()) {
    case Qt::Key_Escape: return;  // went to the command line once, above
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: OnKeyDown(event->key()); return;
    case Qt::Key_Backspace: OnChar(8); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnChar(13); return;
    default: break;
  }
  const QString text = event->text();
  bool typed = false;
  for (QChar c : text) {
    if (c.unicode() < 32 || c.unicode() == 127) continue;
    OnChar(c.unicode());
    typed = true;
  }
  if (!typed) CView::keyPressEvent(event);
}

void CADwgViewerView::contextMenuEvent(QContextMenuEvent* event) { OnContextMenu(event->globalPos()); }
