/*
 * Shows one picture file in a view: Qt events are handed to handlers named after window messages,
 * and menu and tool bar commands reach the zoom, fit, print, save and file-stepping handlers
 * through the command map. The image is held in m_image or, when that is not valid, in m_picture,
 * and its size is read from whichever applies. ResetImage clears both stores with the pan and
 * zoom, and FitToWindow then sets the zoom from the window's size. The fit setting and background
 * colour come from the profile at the initial update, and the fit setting is written back each
 * time it is toggled.
 */
#include "viewer/image/ImagePreView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "fw/Document.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/ResourceIds.h"
#include "uikit/KvWorkspace.h"
#include "viewer/ViewerHost.h"

IMPLEMENT_DYNCREATE(CImagePreView, CView)

namespace {
// The profile section read in OnInitialUpdate and written by OnFitImage.
const QString kSection = QStringLiteral("PrgOption");
}

CImagePreView::CImagePreView(QWidget* parent)
    : CView(parent),
      // The hand cursors (5013 open, 5014 gripping) are the platform's own hand shapes here.
      m_hCrossCursor(Qt::CrossCursor),
      m_hHandCursor(Qt::OpenHandCursor),
      m_hGrabCursor(Qt::ClosedHandCursor) {
  // Every draw fills the whole area: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Moves without a button choose the cursor, as the system asks a window before each move.
  setMouseTracking(true);
  setCursor(m_hCrossCursor);

  MapCommand(ID_IMAGE_ZOOM_IN, [this] { OnZoomIn(); });
  MapCommand(ID_IMAGE_ZOOM_OUT, [this] { OnZoomOut(); });
  MapCommand(ID_IMAGE_ZOOM_ALL, [this] { OnZoomAll(); });
  MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  MapCommand(ID_IMAGE_SAVE_AS, [this] { OnSaveAs(); });
  MapCommand(ID_PREV_FILE, [this] { OnPrevFile(); });
  MapCommand(ID_NEXT_FILE, [this] { OnNextFile(); });
  MapUpdate(ID_PREV_FILE, [this](CCmdUI* ui) { OnUpdatePrevFile(ui); });
  MapUpdate(ID_NEXT_FILE, [this](CCmdUI* ui) { OnUpdateNextFile(ui); });
  MapCommand(ID_BACK_TO_FILES, [this] { OnBackToFiles(); });
  MapUpdate(ID_BACK_TO_FILES, [this](CCmdUI* ui) { OnUpdateBackToFiles(ui); });
  MapCommand(ID_IMAGE_FIT, [this] { OnFitImage(); });
  MapUpdate(ID_IMAGE_FIT, [this](CCmdUI* ui) { OnUpdateFitImage(ui); });
}

CImagePreView::~CImagePreView() {
  m_picture.FreePictureData();
  m_image.Destroy();
}

IViewerFileList* CImagePreView::GetFileList() const { return dynamic_cast<IViewerFileList*>(GetDocument()); }

void CImagePreView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // Without profile entries the background is colour 0 and fitting is on (1).
  m_crBkColor = uint32_t(CProfile::GetInt(kSection, QStringLiteral("BkColor"), 0));
  m_bFitToWindow = CProfile::GetInt(kSection, QStringLiteral("ImageAdjust"), 1);
}

void CImagePreView::ResetImage() {
  m_image.Destroy();
  m_picture.FreePictureData();
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_dZoom = 1.0;
  m_bLoadFailed = false;
}

bool CImagePreView::HasImage() const { return m_image.IsValid(); }

double CImagePreView::ImageWidth() const {
  // m_image wins when valid; otherwise the picture's size is used.
  return HasImage() ? double(m_image.GetWidth()) : double(m_picture.GetWidth());
}

double CImagePreView::ImageHeight() const {
  return HasImage() ? double(m_image.GetHeight()) : double(m_picture.GetHeight());
}

void CImagePreView::FitToWindow() {
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_dZoom = 1.0;
  // Called after every load: an empty view here means the file could not be shown.
  m_bLoadFailed = !m_image.IsValid() && !m_picture.IsValid();
  if (!m_bFitToWindow) return;
  const double iw = ImageWidth();
  const double ih = ImageHeight();
  const double w = width();
  const double h = height();
  // Nothing to fit (no image, or a window without area): actual size.
  if (iw <= 0 || ih <= 0 || w <= 0 || h <= 0) return;
  // Example: a 1600x900 image in an 800x600 window gives sx 0.5 and sy 0.667, so the zoom is 0.5
  // and the whole image shows.
  const double sx = w / iw;
  const double sy = h / ih;
  m_dZoom = sx < sy ? sx : sy;
  // Never enlarged: a 400x300 image in that window would get 1.5, capped here to actual size.
  if (m_dZoom > 1.0) m_dZoom = 1.0;
}

void CImagePreView::OnFitImage() {
  // Flips between 0 and 1 and stores it; the refit also drops any pan.
  m_bFitToWindow = m_bFitToWindow == 0 ? 1 : 0;
  CProfile::WriteInt(kSection, QStringLiteral("ImageAdjust"), m_bFitToWindow);
  FitToWindow();
  update();
}

void CImagePreView::OnUpdateFitImage(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bFitToWindow ? 1 : 0); }

void CImagePreView::OnSize(int, int) {
  // A resize drops the pan but keeps the zoom until the next fit.
  m_nOffsetX = 0;
  m_nOffsetY = 0;
}

bool CImagePreView::OnKeyDown(int key) {
  // Page Up and Page Down step through the file list; the result says whether the key was used.
  if (key == Qt::Key_PageUp) {
    OnPrevFile();
    return true;
  }
  if (key == Qt::Key_PageDown) {
    OnNextFile();
    return true;
  }
  return false;
}

void CImagePreView::OnContextMenu(const QPoint& screenPoint) {
  if (CKvWorkspace* workspace = CKvWorkspace::GetWorkspace())
    workspace->ShowPopupMenu(IDR_IMAGE_ZOOM_MENU, screenPoint, this);
}

void CImagePreView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnDraw(&painter);
}

void CImagePreView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CImagePreView::keyPressEvent(QKeyEvent* event) {
  // Every key still goes on to the base class, used or not.
  OnKeyDown(event->key());
  CView::keyPressEvent(event);
}

void CImagePreView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint());
  CView::mousePressEvent(event);
}

void CImagePreView::mouseMoveEvent(QMouseEvent* event) {
  // The cursor is chosen before the move is handled; with mouse tracking this happens on moves
  // without a button too.
  OnSetCursor();
  OnMouseMove(event->position().toPoint());
  CView::mouseMoveEvent(event);
}

void CImagePreView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
  CView::mouseReleaseEvent(event);
}

void CImagePreView::contextMenuEvent(QContextMenuEvent* event) {
  OnContextMenu(event->globalPos());
  // Accepted so the event does not go on to the parent.
  event->accept();
}

void CImagePreView::enterEvent(QEnterEvent* event) {
  OnSetCursor();
  CView::enterEvent(event);
}
