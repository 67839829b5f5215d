#pragma once

#include <QPoint>
#include <QTimer>

#include "fw/View.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsDevice.h"

class OdDbLayout;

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
  // The path of the drawing on screen (the last one read); empty when none is.
  const QString& ShownDrawingPath() const { return m_strShownPath; }
  // Opens a drawing named before it is read; when it cannot be read, says so and gives the title
  // back to the drawing still on screen (the unreadable one when none is). Non-zero when shown.
  int OpenNamedDrawing(const QString& path);
  // The last open was stopped by the user (Esc) while the drawing was read.
  bool WasOpenStopped() const { return m_bOpenStopped; }
  // Gives m_pDb to the drawing context and sets up the device, zoomed to extents.
  void AttachDatabase();
  void SetupDevice(bool zoomExtents);
  // Borders on every view but the paper's own (index 0 in paper space), in palette colour 7.
  void SetupViewportBorders(OdGsDevice* device, bool modelSpace);

  void OnInitialUpdate() override;
  void OnDraw(QPainter*) override {}  // all drawing happens in the paint handler
  bool OnPreparePrinting(CPrintInfo* pInfo) override;

  // cx x cy client (logical) pixels; the device is sized in the screen's own pixels.
  void OnSize(unsigned type, int cx, int cy);
  void OnPaint();
  // Screen pixels per client pixel (2 on a screen scaled twice): the device renders at screen
  // pixels, so lines stay one pixel wide and text sharp on a scaled screen.
  qreal DeviceRatio() const;
  // The device rectangle's size for a client size: every screen pixel of the client is covered.
  QSize DeviceSize(int cx, int cy) const;
  // Zoom to the extents of the first view, then repaint.
  void OnZoomAll();
  // True when the drawing shown asked for more work than a view may spend (nested blocks that
  // multiply into billions of copies): only what was reached is drawn.
  bool IsDrawingPartial() const;
  // What the viewers add to a partial drawing's description.
  static QString PartialDrawingNote();

  // Navigation: zoom commands, rubber band and pan, wheel, keys, previous/next drawing
  // (ADwgViewerNavigation.cpp, ADwgViewerMouse.cpp, ADwgViewerOverlay.cpp).
  enum : short { DRAG_MODE_NONE = 0, DRAG_MODE_WINDOW = 1, DRAG_MODE_MOVE = 3 };
  // One drag state for every drawing view of the process: there is one mouse.
  static short DragState;  // -1 idle, 0 armed, 1 pressed, 2 dragging
  static short DragMode;
  static int DragMiddleButton;
  static QPoint DragStart;
  static QPoint DragLast;
  static QPoint DragCurrent;
  void OnZoomWindow();
  void OnZoomMove();
  void OnZoomIn();
  void OnZoomOut();
  // Client pixels, x1 < x2 and y1 < y2.
  void ZoomWindow(int x1, int y1, int x2, int y2);
  // Moves the drawing by client pixels.
  void Pan(int dx, int dy);
  void OnLButtonDown(unsigned flags, QPoint point);
  void OnLButtonUp(unsigned flags, QPoint point);
  void OnMButtonDown(unsigned flags, QPoint point);
  void OnMButtonUp(unsigned flags, QPoint point);
  void OnMButtonDblClk(unsigned flags, QPoint point);
  void OnMouseMove(unsigned flags, QPoint point);
  void OnMouseWheel(unsigned flags, short delta, QPoint screenPoint);
  void OnKeyDown(int key);
  void OnChar(int ch);
  // ESC goes to the command line before the key is handled; never consumes the key.
  bool PreTranslateMessage(QKeyEvent* event);
  void OnContextMenu(QPoint screenPoint);
  void OnPrevFile();
  void OnNextFile();
  // The tool bar's, the menu's and the context menu's way back, through the window's host.
  void OnBackToFiles();
  void OnUpdateBackToFiles(CCmdUI* pCmdUI);
  void OnUpdatePrevFile(CCmdUI* pCmdUI);
  void OnUpdateNextFile(CCmdUI* pCmdUI);

  // Printing and page setup (ADwgViewerPrint.cpp, ADwgViewerPageSetup.cpp).
  void OnPrint(QPainter* painter, CPrintInfo* pInfo) override;
  // Loads the layout's plot style table into the drawing context (null: the active layout).
  void PreparePlotStyles(const OdDbLayout* layout, bool force);
  void OnFilePageSetup();
  void MapPrintCommands();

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
  // While the wheel turns over a drawing whose whole frames took longer than this (ms), the frames
  // are the last whole one scaled (the device's stand-ins); the true frame comes once the wheel
  // has rested m_nWheelRestMs.
  double m_dStandInFromMs = kGsInteractiveFrameMs;
  int m_nWheelRestMs = 200;

protected:
  QString m_strShownPath;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // The crosshair and pick box overlays: their state changes here and they are drawn over the
  // device's frame at the end of each paint (PaintOverlays), as is the rubber band.
  virtual void DrawCrosshair(bool show);
  virtual void DrawPickBox(bool show);
  void PaintOverlays(QPainter& painter);
  void MapNavigationCommands();

private:
  QPoint CursorClientPos() const;
  // Pan by client pixels that need not be whole (the wheel's way back on a scaled screen).
  void PanBy(double dx, double dy);
  void InvalidateOverlays();
  void DrawDragShape();

  // The view whose rubber band is on screen; compared, never followed.
  static CADwgViewerView* s_pBandView;
  bool m_bInPaint = false;
  bool m_bOpenStopped = false;
  QPoint m_ptMouse{-1, -1};  // last mouse position seen over the view
  // The device's window target: the painter of the current paint event.
  OdGsWindowTargetPtr m_pTarget = OdGsWindowTargetPtr::createObject();
  // Runs out when the wheel rests: the true frame replaces the stand-ins.
  QTimer m_wheelRest;
};
