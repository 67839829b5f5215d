#include "viewer/drawing/ADwgViewerView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/Notifier.h"
#include "kit/base/OdError.h"
#include "kit/base/RxModule.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "res/CommandIds.h"
#include "uikit/KvToolBar.h"
#include "viewer/ViewerHost.h"
#include "viewer/drawing/DrawingReadTask.h"
#include "viewer/services/HostAppServices.h"

IMPLEMENT_DYNCREATE(CADwgViewerView, CView)

namespace {
CHostAppServices* g_pHostServices = nullptr;

// Where each view of a device looked, so that the drawing shown again after an open the user
// stopped comes back as they left it.
struct ViewCamera {
  OdGePoint3d position, target;
  OdGeVector3d up;
  double fieldWidth = 0, fieldHeight = 0;
  OdGsView::Projection projection = OdGsView::kParallel;
};

std::vector<ViewCamera> CamerasOf(OdGsDevice* device) {
  std::vector<ViewCamera> cameras;
  for (int i = 0; device && i < device->numViews(); ++i)
    if (const OdGsView* v = device->viewAt(i))
      cameras.push_back({v->position(), v->target(), v->upVector(), v->fieldWidth(), v->fieldHeight(),
                         v->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel});
  return cameras;
}

// Only onto the same views: a layout set up anew with other viewports keeps its zoom all.
void PutCameras(OdGsDevice* device, const std::vector<ViewCamera>& cameras) {
  if (!device || cameras.empty() || device->numViews() != static_cast<int>(cameras.size())) return;
  for (int i = 0; i < device->numViews(); ++i) {
    const ViewCamera& c = cameras[static_cast<std::size_t>(i)];
    if (OdGsView* v = device->viewAt(i))
      v->setView(c.position, c.target, c.up, c.fieldWidth, c.fieldHeight, c.projection);
  }
}
}  // namespace

void CADwgViewerView::SetHostServices(CHostAppServices* services) { g_pHostServices = services; }

CHostAppServices* CADwgViewerView::HostServices() {
  if (!g_pHostServices) {
    static CHostAppServices fallback;  // tools and tests that run without the application
    return &fallback;
  }
  return g_pHostServices;
}

CADwgViewerView::CADwgViewerView(QWidget* parent) : CView(parent) {
  // The device paints every pixel: no background erase (WM_ERASEBKGND returns FALSE).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  m_pTarget->setPainter(nullptr);
  MapCommand(ID_ZOOM_ALL, [this] { OnZoomAll(); });
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
  MapPrintCommands();
  MapNavigationCommands();
  m_wheelRest.setSingleShot(true);
  connect(&m_wheelRest, &QTimer::timeout, this, [this] {
    if (m_pDevice) m_pDevice->setStandInFrames(false);
    update();
  });
}

CADwgViewerView::~CADwgViewerView() {
  // A worker making a finer list would call back into this window: it ends first.
  stopFinerLists();
  if (s_pBandView == this) s_pBandView = nullptr;
  m_pDevice.release();
  m_pDb.release();
  m_pPrinterDevice.release();
  setPlotStyleTable(OdRxObjectPtr());
  setDatabase(nullptr);
}

int CADwgViewerView::OpenDrawing(const OdString& path) {
  stopFinerLists();
  const std::vector<ViewCamera> shownViews = CamerasOf(m_pDevice.get());
  m_pDevice.release();
  m_pPrinterDevice.release();
  m_bOpenStopped = false;
  const std::string utf8 = path.toUtf8();
  const QString file = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  auto* host = dynamic_cast<IViewerHost*>(GetParentFrame());
  // A drawing the window has read already is taken over, never read twice; anything else is read
  // on a worker while the window keeps painting.
  DrawingReadResult read;
  if (host && host->TakeReadDrawing(file, read.db, read.lists) && read.db) {
    read.outcome = DrawingReadResult::kRead;
  } else {
    read = ReadDrawingWhileAnswering(file, [host](const QString& text, int percent) {
      if (host) host->ShowReadProgress(text, percent);
    });
  }
  if (read.outcome == DrawingReadResult::kStopped) {
    // Stopped by the user: whatever was shown before comes back, without a word, as they left it
    // (not at zoom all as after an unreadable file): stopping is "never mind".
    m_bOpenStopped = true;
    AttachDatabase();
    PutCameras(m_pDevice.get(), shownViews);
    update();
    return 0;
  }
  if (read.outcome == DrawingReadResult::kRefused) return 0;
  try {
    // The kit's warnings are asked about here, on the window's thread; a No ends the open.
    for (const OdString& warning : read.warnings) HostServices()->warning(warning);
  } catch (const UserBreak&) {
    return 0;
  }
  const int result = read.outcome == DrawingReadResult::kRead && read.db ? 1 : 0;
  if (result) {
    m_pDb = read.db;
    m_strShownPath = file;
    // The lists made with the read become the view's, so setting up its views only draws.
    setDatabase(m_pDb.get());
    if (read.lists) adoptDrawingCache(std::move(read.lists));
  }
  AttachDatabase();
  return result;
}

int CADwgViewerView::OpenNamedDrawing(const QString& path) {
  CDocument* doc = GetDocument();
  if (doc) doc->SetTitle(path);
  const int result = OpenDrawing(path);
  if (!result) {
    // A print or the status bar must not name a file that is not the one on screen.
    if (doc && !m_strShownPath.isEmpty()) doc->SetTitle(m_strShownPath);
    // A read the user stopped needs no word.
    if (!m_bOpenStopped) AfxMessageBox(QString::fromUtf8("현재 파일을 읽을 수 없습니다."), MB_OK);
  }
  return result;
}

void CADwgViewerView::AttachDatabase() {
  setDatabase(m_pDb.get());
  enableGsModel(true);
  SetupDevice(true);
}

void CADwgViewerView::SetupDevice(bool zoomExtents) {
  const QRect client = rect();
  auto module =
      OdSmartPtr<OdGsModule>(dynamic_cast<OdGsModule*>(odrxDynamicLinker()->loadModule(u"WinGDI.gs", true).get()));
  if (!module) return;
  m_pDevice = module->createDevice();
  if (!m_pDevice) return;
  m_pDevice->properties()->putAt(u"WindowHWND", OdRxObjectPtr(m_pTarget.get()));
  CHostAppServices* host = HostServices();
  m_pDevice->setBackgroundColor(host->drawingBackground());
  m_pDevice->setLogicalPalette(host->GetDevicePalette(), 256);
  if (!getDatabase()) return;
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(m_pDevice.get(), this);
  if (helper) {
    // Finer lists of a zoom come from a worker; when one is done this window repaints once.
    helper->setFinerListsReady([this] {
      QMetaObject::invokeMethod(
          this, [this] { update(); }, Qt::QueuedConnection);
    });
    m_pDevice = OdGsDevicePtr(helper.get());
  }
  SetupViewportBorders(m_pDevice.get(), getDatabase()->getTILEMODE());
  if (zoomExtents) OnZoomAll();
  OnSize(0, client.width(), client.height());
  repaint();
}

void CADwgViewerView::SetupViewportBorders(OdGsDevice* device, bool modelSpace) {
  if (!device) return;
  const int n = device->numViews();
  if (n <= 1) return;
  const ODCOLORREF colour = HostServices()->GetDevicePalette()[7];
  for (int i = modelSpace ? 0 : 1; i < n; ++i) {
    OdGsView* view = device->viewAt(i);
    view->setViewportBorderVisibility(true);
    view->setViewportBorderProperties(colour, 1);
  }
}

void CADwgViewerView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CKvToolBar::ResetAll();
}

qreal CADwgViewerView::DeviceRatio() const {
  const qreal ratio = devicePixelRatioF();
  return ratio > 0 ? ratio : 1.0;
}

QSize CADwgViewerView::DeviceSize(int cx, int cy) const {
  const qreal ratio = DeviceRatio();
  // Rounded up, but a product that is whole up to rounding noise stays whole.
  auto side = [ratio](int n) { return n <= 0 ? 0 : int(std::ceil(n * ratio - 1e-6)); };
  return QSize(side(cx), side(cy));
}

void CADwgViewerView::OnSize(unsigned, int cx, int cy) {
  if (m_pDevice && cx != 0 && cy != 0) {
    const QSize size = DeviceSize(cx, cy);
    // The kit's y axis runs up: the bottom edge is the minimum.
    m_pDevice->onSize(OdGsDCRect(0, size.width(), size.height(), 0));
  }
}

void CADwgViewerView::OnPaint() {
  QPainter painter(this);
  m_bInPaint = true;
  DrawCrosshair(false);
  DrawPickBox(false);
  bool painted = false;
  if (m_pDevice) {
    // A window moved to a screen of another scale paints before any resize: the device follows.
    OdGsDCRect now;
    m_pDevice->getSize(now);
    const QSize want = DeviceSize(width(), height());
    if (!want.isEmpty() &&
        (std::abs(now.max.x - now.min.x) != want.width() || std::abs(now.max.y - now.min.y) != want.height()))
      OnSize(0, width(), height());
    // The frame holds screen pixels: drawn unscaled it lands on them one to one.
    painter.save();
    const qreal ratio = DeviceRatio();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    m_pTarget->setPainter(&painter);
    m_pDevice->update();
    m_pTarget->setPainter(nullptr);
    painter.restore();
    painted = !m_pDevice->frame().isNull();
  }
  if (!painted) {
    // Nothing rendered (no drawing yet): the window shows the drawing background, not garbage.
    const ODCOLORREF bg = HostServices()->drawingBackground();
    painter.fillRect(rect(), QColor(int(ODGETRED(bg)), int(ODGETGREEN(bg)), int(ODGETBLUE(bg))));
  }
  if (hasFocus()) {
    DrawCrosshair(true);
    DrawPickBox(true);
  }
  PaintOverlays(painter);
  m_bInPaint = false;
}

void CADwgViewerView::OnZoomAll() {
  if (!m_pDevice || m_pDevice->numViews() == 0 || !m_pDb) return;
  OdGsView* view = m_pDevice->viewAt(0);
  odAbstractViewPE(view)->zoomExtents(view);
  update();
}

bool CADwgViewerView::IsDrawingPartial() const {
  if (!m_pDevice || !m_pDb) return false;
  for (int i = 0; i < m_pDevice->numViews(); ++i)
    if (const OdGsView* view = m_pDevice->viewAt(i))
      for (const GsDisplayListPtr& list : view->contents())
        if (list && list->isPartial()) return true;
  return false;
}

QString CADwgViewerView::PartialDrawingNote() { return QString::fromUtf8("도면이 너무 복잡하여 일부만 표시합니다."); }

void CADwgViewerView::paintEvent(QPaintEvent*) { OnPaint(); }

void CADwgViewerView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  OnSize(0, event->size().width(), event->size().height());
}
