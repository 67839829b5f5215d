#pragma once

#include <functional>

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPainter;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class CPreviewPage;

// The print preview: shows one page of a print run at the window's own scale. Only the part of
// the page on screen is painted, in screen pixels, so a preview of any sheet at any printer
// resolution costs what the window shows; a long page shows its progress, can be stopped, and the
// window keeps answering while it is painted.
class CPrintPreviewWnd : public QDialog {
  Q_OBJECT
  // For tests and measurements: the part of the page on screen is painted whole.
  Q_PROPERTY(bool pageComplete READ IsPageComplete)
  Q_PROPERTY(int zoomPercent READ ZoomPercent WRITE SetZoomPercent)
public:
  // Between pieces of a long page: the fraction done; false asks the painter to stop.
  using Progress = std::function<bool(double fraction)>;
  // Paints a page onto a painter in the printer's device pixels (origin at the printable area's
  // corner, as on the printer); false when the run has no such page.
  using PagePainter = std::function<bool(QPainter& painter, unsigned page, const Progress& progress)>;
  using PageProbe = std::function<bool(unsigned page)>;

  CPrintPreviewWnd(QPrinter* printer, PagePainter paint, PageProbe hasPage, QWidget* parent = nullptr);
  ~CPrintPreviewWnd() override;

  // The user asked to print from the preview ("인쇄"): the window has closed for it.
  bool PrintRequested() const { return m_bPrintRequested; }
  bool IsPageComplete() const;
  unsigned CurrentPage() const { return m_nPage; }
  // 100 shows the paper at its real size on the screen.
  int ZoomPercent() const;
  void SetZoomPercent(int percent);
  // The zoom at which the whole page fits the window.
  void ZoomToFit();
  void OnZoomIn();
  void OnZoomOut();
  void OnNextPage();
  void OnPrevPage();
  void OnPrint();
  // Stops the page being painted; what is painted stays on screen.
  void OnStop();

  // The page as the window holds it: the part painted at the current zoom, in the screen's own
  // pixels, and where it lies on the page (window pixels at this zoom).
  const QImage& PaintedImage() const;
  QRect PaintedRect() const;
  // Window pixels of the page at the current zoom per printer pixel (a scaled screen shows
  // each window pixel as several of its own).
  double PageScale() const;

protected:
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  friend class CPreviewPage;
  void ScheduleRender();
  void Render();
  // Paints the part of the page on screen, unless it is painted already; false when stopped.
  bool RenderVisible();
  void UpdateControls();
  void GoToPage(unsigned page);

  QPrinter* m_pPrinter;
  PagePainter m_paint;
  PageProbe m_hasPage;
  QScrollArea* m_pScroll = nullptr;
  CPreviewPage* m_pPage = nullptr;
  QComboBox* m_pZoom = nullptr;
  QPushButton* m_pPrev = nullptr;
  QPushButton* m_pNext = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QPushButton* m_pStop = nullptr;
  QLabel* m_pPageLabel = nullptr;
  unsigned m_nPage = 1;
  double m_dZoom = 1;  // 1 = real size
  bool m_bFitted = false;
  bool m_bRendering = false;
  bool m_bRestart = false;
  bool m_bStopped = false;
  bool m_bClosing = false;
  bool m_bPrintRequested = false;
  bool m_bScheduled = false;
};
