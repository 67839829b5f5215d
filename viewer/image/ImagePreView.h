#pragma once

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "fw/View.h"
#include "imaging/CPicture.h"
#include "imaging/CxImage.h"

class CCmdUI;
class IViewerFileList;

// The full-window image viewer: one raster image (m_image) or one DIB/WMF/EMF picture
// (m_picture) at a time, zoomed by steps, fitted to the window on request, panned by dragging,
// stepped through the folder's images, saved again and printed. The frame loads into the two
// public image members between ResetImage and FitToWindow.
class CImagePreView : public CView {
  Q_OBJECT
  DECLARE_DYNCREATE(CImagePreView)
public:
  explicit CImagePreView(QWidget* parent = nullptr);
  ~CImagePreView() override;

  // The document's list of names the view steps through; null outside the program's document.
  IViewerFileList* GetFileList() const;

  void OnInitialUpdate() override;
  void OnDraw(QPainter* painter) override;
  bool OnPreparePrinting(CPrintInfo* pInfo) override;

  // Empties both images; offsets 0, zoom 1.0.
  void ResetImage();
  // Offsets 0, zoom 1.0, then (with the fit switch on) the largest zoom up to 1.0 that shows the
  // whole image in the window.
  void FitToWindow();
  // Loads a file the way the frame and previous/next do: DIB, WMF, EMF and extensions without an
  // image type code into the picture, the rest into the raster image by its type code. True when
  // either now holds the file.
  bool LoadImageFile(const QString& path);

  // Commands.
  void OnZoomIn();
  void OnZoomOut();
  void OnZoomAll();
  void OnFitImage();
  void OnSaveAs();
  void OnPrevFile();
  void OnNextFile();
  // The tool bar's, the menu's and the context menu's way back, through the window's host.
  void OnBackToFiles();
  void OnUpdateBackToFiles(CCmdUI* pCmdUI);
  void OnUpdatePrevFile(CCmdUI* pCmdUI);
  void OnUpdateNextFile(CCmdUI* pCmdUI);
  void OnUpdateFitImage(CCmdUI* pCmdUI);

  // Window messages, called from the Qt event handlers (and directly by tests).
  void OnLButtonDown(const QPoint& point);
  void OnMouseMove(const QPoint& point);
  void OnLButtonUp(const QPoint& point);
  bool OnSetCursor();
  void OnSize(int cx, int cy);
  bool OnKeyDown(int key);
  void OnContextMenu(const QPoint& screenPoint);

  // The extensions previous/next step through (matched as substrings of the upper-cased name).
  static const QStringList& ImageExtensions();

  // The save dialog: returns the chosen full path, empty when cancelled. Replaceable so that tests
  // choose without a modal dialog; empty restores the file dialog.
  // folder: where the dialog opens, the shown image's own folder.
  using SaveDialogRunner = std::function<QString(QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& defExt, const QString& folder)>;
  static void SetSaveDialogRunner(SaveDialogRunner runner);
  // The folder whose names the document holds (the frame's current folder). Replaceable for tests
  // that run the view without a frame; empty restores the frame's folder.
  using FolderSource = std::function<QString()>;
  static void SetFolderSource(FolderSource source);

  CxImage m_image{0};
  CPicture m_picture;
  bool m_bPanX = false;
  bool m_bPanY = false;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  QPoint m_ptLast;
  uint32_t m_crBkColor = 0;  // 0x00BBGGRR
  double m_dZoom = 1.0;
  int m_bFitToWindow = 1;
  QCursor m_hCrossCursor;
  QCursor m_hHandCursor;
  QCursor m_hGrabCursor;

  // True while a drag holds the mouse.
  bool IsDragging() const { return m_bCaptured; }
  // The last load found nothing it could show; the view says so instead of staying blank.
  bool LoadFailed() const { return m_bLoadFailed; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

private:
  bool HasImage() const;
  double ImageWidth() const;
  double ImageHeight() const;
  void StepFile(bool next);
  QString ListFolder() const;
  void DrawPicture(QPainter* painter, double left, double top, double zoomedW, double zoomedH, const QRect& area) const;

  bool m_bCaptured = false;
  bool m_bLoadFailed = false;
};
