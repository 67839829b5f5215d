#pragma once

#include <QPoint>

#include "fw/View.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsDevice.h"

class CHostAppServices;

// The drawing view: shows one DWG or DXF drawing through the kit's graphics system. It is at the
// same time the kit's drawing context for its database. Built full-window in the frame and
// inside the preview pane, each instance with its own database and devices.
class CADwgViewerView : public CView, public OdGiContextForDbDatabase {
  Q_OBJECT
  DECLARE_DYNCREATE(CADwgViewerView)
public:
  explicit CADwgViewerView(QWidget* parent = nullptr);
  ~CADwgViewerView() override;

  // Non-zero when the drawing is shown. After an unreadable file the previous drawing is shown
  // again at its extents; after a refused warning the view has no device.
  int OpenDrawing(const OdString& path);
  int OpenDrawing(const QString& path) { return OpenDrawing(OdString::fromUtf8(path.toStdString())); }
  // Gives m_pDb to the drawing context and sets up the device, zoomed to extents.
  void AttachDatabase();
  void SetupDevice(bool zoomExtents);
  // Borders on every view but the paper's own (index 0 in paper space), in palette colour 7.
  void SetupViewportBorders(OdGsDevice* device, bool modelSpace);

  void OnInitialUpdate() override;
  void OnDraw(QPainter*) override {}  // all drawing happens in the paint handler
  bool OnPreparePrinting(CPrintInfo* pInfo) override;

  void OnSize(unsigned type, int cx, int cy);
  void OnPaint();
  // Zoom to the extents of the first view, then repaint.
  void OnZoomAll();

  // Where drawings are read and the device palette comes from (the application's services).
  static void SetHostServices(CHostAppServices* services);
  static CHostAppServices* HostServices();

  // The screen device (a layout helper once a drawing is set up).
  OdGsDevicePtr m_pDevice;
  OdGsDevicePtr m_pPrinterDevice;
  bool m_bPlotPlotStyles = false;
  bool m_bShowPlotStyles = false;
  int m_bCrosshairShown = 0;
  QPoint m_ptCrosshair;
  int m_bPickBoxShown = 0;
  QPoint m_ptPickBox;
  OdDbDatabasePtr m_pDb;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // The crosshair and pick box overlays; drawn by the navigation, hidden around each paint.
  virtual void DrawCrosshair(bool) {}
  virtual void DrawPickBox(bool) {}

private:
  // The device's window target: the painter of the current paint event.
  OdGsWindowTargetPtr m_pTarget = OdGsWindowTargetPtr::createObject();
};
