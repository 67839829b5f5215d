/*
 * Shows one page of a print run in a dialog with paging, zoom and an incremental render that can
 * be stopped. The page widget holds the last image of the visible part and the image being
 * painted. The dialog decides what to paint, schedules it through a zero-delay timer, and paints
 * it through the caller's page painter with a transform from printer pixels to screen pixels. The
 * painter's progress callback processes events. Scrolling, zooming, paging or closing during a
 * paint therefore set flags, and those flags make the render loop stop, or drop the piece and
 * start again. Only the visible area plus a margin is painted.
 */
#include "fw/PrintPreviewWnd.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kPageMargin = 16;   // grey around the page
constexpr int kPaintAhead = 128;  // pixels painted beyond the window, so a small scroll is free
// Bounds for any zoom percent, whether typed, stepped or fitted.
constexpr int kMinZoom = 5, kMaxZoom = 800;
// Steps for zooming in and out, ascending; they are also the combo box entries after the fit
// entry.
const int kZoomSteps[] = {10, 25, 40, 50, 75, 100, 150, 200, 400, 800};

QString fitText() { return QString::fromUtf8("페이지 맞춤"); }

}  // namespace

// The page on its grey ground: shows what the window has painted of it.
class CPreviewPage : public QWidget {
public:
  explicit CPreviewPage(CPrintPreviewWnd* wnd) : QWidget(nullptr), m_pWnd(wnd) {
    // Set because paintEvent fills every exposed pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  QSize PagePixels() const {
    // Paper size in printer pixels times PageScale, at least 1 pixel each way. For example, 4961
    // printer pixels wide at scale 0.16 gives 794.
    const QSizeF paper = m_pWnd->m_pPrinter->paperRect(QPrinter::DevicePixel).size();
    const double k = m_pWnd->PageScale();
    return QSize(std::max(1, int(std::lround(paper.width() * k))), std::max(1, int(std::lround(paper.height() * k))));
  }
  QRect PageRect() const { return QRect(QPoint(kPageMargin, kPageMargin), PagePixels()); }
  // The widget is the page plus a margin on each side, so the scroll area's range follows the
  // zoom.
  void Relayout() { resize(PagePixels() + QSize(2 * kPageMargin, 2 * kPageMargin)); }

  // The screen's pixels per window pixel: the page is painted at the screen's own pixels, so a
  // scaled screen shows it as sharp as the drawing view does.
  qreal ScreenRatio() const {
    const qreal ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
  }

  QImage m_image;     // painted part of the page, in screen pixels
  // Position within the page in window pixels at m_imageScale. The size in window pixels is the
  // image's size divided by m_imageRatio.
  QRect m_imageRect;  // where, in page pixels at m_imageScale
  // The PageScale the image was painted at; 0 means this page has no image yet.
  double m_imageScale = 0;
  qreal m_imageRatio = 1;     // the screen ratio it was painted at
  bool m_imageWhole = false;  // painted to the end (not stopped)
  // Shown while a paint runs, so each progress step shows what is painted so far; m_workRect is
  // its area at the current scale.
  QImage m_work;              // being painted
  QRect m_workRect;
  qreal m_workRatio = 1;

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QRect page = PageRect();
    p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 90));
    p.fillRect(page, Qt::white);
    const double k = m_pWnd->PageScale();
    if (!m_image.isNull() && m_imageScale > 0) {
      // A part painted at another zoom stands in, stretched, until the new one is painted.
      const double f = k / m_imageScale;
      const QSizeF size = QSizeF(m_image.size()) / m_imageRatio * f;
      p.drawImage(QRectF(QPointF(page.left() + m_imageRect.left() * f, page.top() + m_imageRect.top() * f), size),
                  m_image);
    }
    // Drawn at their screen pixels' size in window pixels, both images land on the screen's
    // pixels one to one.
    if (!m_work.isNull())
      p.drawImage(QRectF(QPointF(m_workRect.topLeft() + page.topLeft()), QSizeF(m_work.size()) / m_workRatio), m_work);
    p.setPen(QColor(80, 80, 80));
    p.drawRect(page.adjusted(0, 0, -1, -1));
  }

private:
  CPrintPreviewWnd* m_pWnd;
};

CPrintPreviewWnd::CPrintPreviewWnd(QPrinter* printer, PagePainter paint, PageProbe hasPage, QWidget* parent)
    : QDialog(parent), m_pPrinter(printer), m_paint(std::move(paint)), m_hasPage(std::move(hasPage)) {
  setWindowTitle(QString::fromUtf8("인쇄 미리 보기"));
  setObjectName(QStringLiteral("PrintPreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  // Makes a toolbar button tied to a slot, with auto-default off so no toolbar button becomes the
  // default when focused.
  auto button = [&](const char* text, void (CPrintPreviewWnd::*slot)()) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button("인쇄(&P)...", &CPrintPreviewWnd::OnPrint);
  m_pPrev = button("이전 페이지(&V)", &CPrintPreviewWnd::OnPrevPage);
  m_pNext = button("다음 페이지(&N)", &CPrintPreviewWnd::OnNextPage);
  button("확대(&I)", &CPrintPreviewWnd::OnZoomIn);
  button("축소(&O)", &CPrintPreviewWnd::OnZoomOut);
  m_pZoom = new QComboBox(this);
  m_pZoom->setEditable(true);
  m_pZoom->setInsertPolicy(QComboBox::NoInsert);
  m_pZoom->addItem(fitText());
  for (int z : kZoomSteps) m_pZoom->addItem(QStringLiteral("%1%").arg(z));
  m_pZoom->setMinimumContentsLength(8);
  // The fit entry refits. Any other text is read as a percent with the % removed, so "150%" gives
  // 150; text that is not a number leaves the zoom as it is.
  connect(m_pZoom, &QComboBox::textActivated, this, [this](const QString& text) {
    if (text == fitText()) return ZoomToFit();
    QString digits = text;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const int z = digits.trimmed().toInt(&ok);
    if (ok) SetZoomPercent(z);
    UpdateControls();
  });
  bar->addWidget(m_pZoom);
  bar->addStretch(1);
  auto* close = button("닫기(&C)", &CPrintPreviewWnd::reject);
  close->setDefault(false);
  layout->addLayout(bar);

  m_pScroll = new QScrollArea(this);
  m_pScroll->setAlignment(Qt::AlignCenter);
  m_pScroll->setBackgroundRole(QPalette::Dark);
  m_pPage = new CPreviewPage(this);
  m_pScroll->setWidget(m_pPage);
  layout->addWidget(m_pScroll, 1);
  // Any scroll clears a user stop and asks for the newly visible part.
  auto schedule = [this] {
    m_bStopped = false;
    ScheduleRender();
  };
  connect(m_pScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, schedule);
  connect(m_pScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, schedule);

  auto* status = new QHBoxLayout;
  m_pPageLabel = new QLabel(this);
  status->addWidget(m_pPageLabel);
  status->addStretch(1);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 1000);
  m_pProgress->setTextVisible(false);
  m_pProgress->setMaximumWidth(240);
  status->addWidget(m_pProgress);
  m_pStop = new QPushButton(QString::fromUtf8("중지(&S)"), this);
  m_pStop->setAutoDefault(false);
  connect(m_pStop, &QPushButton::clicked, this, &CPrintPreviewWnd::OnStop);
  status->addWidget(m_pStop);
  layout->addLayout(status);
  // The bar keeps its room while idle, so the window does not jump when painting starts.
  QSizePolicy keep = m_pProgress->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_pProgress->setSizePolicy(keep);
  keep = m_pStop->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_pStop->setSizePolicy(keep);
  m_pProgress->hide();
  m_pStop->hide();

  // As large as the window it previews (the page wants room), within the screen.
  QSize size = parent ? parent->window()->size() : QSize();
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size() * 0.9;
    size = size.isValid() ? size.boundedTo(room) : room;
  }
  resize(size.expandedTo(QSize(640, 480)));
  // Sized at the starting zoom of 1 until showEvent fits the page.
  m_pPage->Relayout();
  UpdateControls();
}

CPrintPreviewWnd::~CPrintPreviewWnd() = default;

double CPrintPreviewWnd::PageScale() const {
  // Window pixels per printer pixel are zoom times logical DPI divided by printer resolution. At
  // zoom 1, 96 DPI and a 600 DPI printer this is 0.16, which shows the paper at real size. A
  // printer without a resolution gives 1.
  const int resolution = m_pPrinter ? m_pPrinter->resolution() : 0;
  if (resolution <= 0) return 1;
  return m_dZoom * logicalDpiX() / resolution;
}

int CPrintPreviewWnd::ZoomPercent() const { return int(std::lround(m_dZoom * 100)); }

void CPrintPreviewWnd::SetZoomPercent(int percent) {
  // Any zoom that is set marks the window fitted, so showEvent no longer replaces it with a fit.
  m_bFitted = true;
  const double zoom = std::clamp(percent, kMinZoom, kMaxZoom) / 100.0;
  // The same zoom returns early, unless the box still shows the fit entry; its text is then
  // replaced by the percent.
  if (zoom == m_dZoom && m_pZoom->currentText() != fitText()) return;
  // The middle of what is on screen stays in the middle.
  QScrollBar* h = m_pScroll->horizontalScrollBar();
  QScrollBar* v = m_pScroll->verticalScrollBar();
  const QSize view = m_pScroll->viewport()->size();
  // Keeps the middle of the view fixed. With value 100, a viewport 400 wide and a page 1000 wide,
  // fx is 0.3; after the page grows to 2000, the value becomes 0.3*2000-200 = 400.
  const double fx = (h->value() + view.width() / 2.0) / std::max(1, m_pPage->width());
  const double fy = (v->value() + view.height() / 2.0) / std::max(1, m_pPage->height());
  m_dZoom = zoom;
  m_pPage->Relayout();
  h->setValue(int(fx * m_pPage->width() - view.width() / 2.0));
  v->setValue(int(fy * m_pPage->height() - view.height() / 2.0));
  m_pZoom->setEditText(QStringLiteral("%1%").arg(ZoomPercent()));
  // A new zoom clears a user stop, since the earlier image no longer matches.
  m_bStopped = false;
  m_pPage->update();
  ScheduleRender();
}

void CPrintPreviewWnd::ZoomToFit() {
  const QSizeF paper = m_pPrinter ? m_pPrinter->paperRect(QPrinter::DevicePixel).size() : QSizeF();
  const QSize room = m_pScroll->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
  if (paper.isEmpty() || room.isEmpty() || !m_pPrinter || m_pPrinter->resolution() <= 0) return;
  // k is the largest scale at which the paper fits inside the margins. The percent inverts
  // PageScale and rounds down: with room 800 wide, paper 4961 wide and a 600 DPI printer at 96
  // DPI, it gives 100.
  const double k = std::min(room.width() / paper.width(), room.height() / paper.height());
  const int percent = std::max(kMinZoom, int(std::floor(k * m_pPrinter->resolution() / logicalDpiX() * 100)));
  SetZoomPercent(percent);
  // Puts back the fit entry over the percent SetZoomPercent wrote; resizeEvent checks for this
  // entry to refit.
  m_pZoom->setEditText(fitText());
}

void CPrintPreviewWnd::OnZoomIn() {
  // First step above the current percent: from 63, zooming in gives 75. At 800 or above nothing
  // happens.
  for (int z : kZoomSteps)
    if (z > ZoomPercent()) return SetZoomPercent(z);
}

void CPrintPreviewWnd::OnZoomOut() {
  // Largest step below the current percent: from 63, zooming out gives 50. At 10 or below nothing
  // happens.
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < ZoomPercent()) return SetZoomPercent(*it);
}

void CPrintPreviewWnd::OnNextPage() {
  // Moves on only when the probe says the run has the next page; without a probe there is no next
  // page.
  if (!m_hasPage || !m_hasPage(m_nPage + 1)) return;
  GoToPage(m_nPage + 1);
}

void CPrintPreviewWnd::OnPrevPage() {
  // Pages count from 1.
  if (m_nPage <= 1) return;
  GoToPage(m_nPage - 1);
}

void CPrintPreviewWnd::GoToPage(unsigned page) {
  m_nPage = page;
  // What was painted belongs to the page left: the new one starts blank.
  m_pPage->m_image = QImage();
  m_pPage->m_imageScale = 0;
  m_bStopped = false;
  UpdateControls();
  m_pPage->update();
  ScheduleRender();
}

void CPrintPreviewWnd::OnPrint() {
  // Lets the caller tell a print request from a plain close after exec returns.
  m_bPrintRequested = true;
  accept();
}

// Only sets the flag. The progress callback sees it at the painter's next piece, and what was
// painted stays on screen.
void CPrintPreviewWnd::OnStop() { m_bStopped = true; }

void CPrintPreviewWnd::done(int result) {
  // Set before closing, so a paint running inside processEvents drops its work and no new render
  // starts.
  m_bClosing = true;
  QDialog::done(result);
}

void CPrintPreviewWnd::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Refits only while the fit entry is shown; a chosen percent stays through a resize.
  if (m_bFitted && m_pZoom->currentText() == fitText()) ZoomToFit();
  ScheduleRender();
}

void CPrintPreviewWnd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Fits once on first show, unless a zoom was already set, for example through the zoomPercent
  // property.
  if (!m_bFitted) {
    // The layouts have their sizes once the window is shown.
    QApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    ZoomToFit();
  }
  ScheduleRender();
}

const QImage& CPrintPreviewWnd::PaintedImage() const { return m_pPage->m_image; }
QRect CPrintPreviewWnd::PaintedRect() const { return m_pPage->m_imageRect; }

bool CPrintPreviewWnd::IsPageComplete() const {
  // A pending or running render means the image may still change.
  if (m_bRendering || m_bScheduled) return false;
  const QRect visible = QRect(-m_pPage->pos(), m_pScroll->viewport()->size())
                            .intersected(m_pPage->PageRect())
                            .translated(-kPageMargin, -kPageMargin);
  if (visible.isEmpty()) return true;
  return m_pPage->m_imageWhole && m_pPage->m_imageScale == PageScale() &&
         m_pPage->m_imageRatio == m_pPage->ScreenRatio() && m_pPage->m_imageRect.contains(visible);
}

void CPrintPreviewWnd::ScheduleRender() {
  // During a render, a request only marks a restart; the running loop repeats once the current
  // paint returns.
  if (m_bRendering) {
    m_bRestart = true;
    return;
  }
  // Requests made before the timer fires merge into one render.
  if (m_bScheduled) return;
  m_bScheduled = true;
  QTimer::singleShot(0, this, &CPrintPreviewWnd::Render);
}

void CPrintPreviewWnd::Render() {
  m_bScheduled = false;
  // Render can be reached from processEvents inside a paint; it then only asks the running loop to
  // restart.
  if (m_bRendering) {
    m_bRestart = true;
    return;
  }
  if (m_bClosing || !isVisible() || !m_paint) return;
  m_bRendering = true;
  do {
    m_bRestart = false;
    RenderVisible();
  } while (m_bRestart && !m_bClosing);
  m_bRendering = false;
  m_pProgress->hide();
  m_pStop->hide();
}

bool CPrintPreviewWnd::RenderVisible() {
  const double k = PageScale();
  const QRect pageRect(QPoint(0, 0), m_pPage->PagePixels());
  // The viewport lies at -pos in page widget coordinates. Clipped to the page and shifted past the
  // margin, it is in page pixels from the paper's corner.
  const QRect visible = QRect(-m_pPage->pos(), m_pScroll->viewport()->size())
                            .intersected(m_pPage->PageRect())
                            .translated(-kPageMargin, -kPageMargin);
  // A stopped render paints nothing until a scroll, zoom or page change clears the stop.
  if (visible.isEmpty() || m_bStopped) return true;
  CPreviewPage& page = *m_pPage;
  const qreal ratio = page.ScreenRatio();
  // Nothing to do when the held image is whole, matches this scale and screen ratio, and covers
  // the visible part.
  if (page.m_imageWhole && page.m_imageScale == k && page.m_imageRatio == ratio && page.m_imageRect.contains(visible))
    return true;

  // Paints kPaintAhead pixels beyond the visible part on each side, clipped to the page.
  const QRect area = visible.adjusted(-kPaintAhead, -kPaintAhead, kPaintAhead, kPaintAhead).intersected(pageRect);
  // Rounded up, but a product that is whole up to rounding noise stays whole.
  auto screenPixels = [ratio](int n) { return int(std::ceil(n * ratio - 1e-6)); };
  page.m_work = QImage(screenPixels(area.width()), screenPixels(area.height()), QImage::Format_RGB32);
  // An image that cannot be allocated ends the render with nothing new shown.
  if (page.m_work.isNull()) return false;
  page.m_work.fill(Qt::white);
  page.m_workRect = area;
  page.m_workRatio = ratio;
  m_pProgress->setValue(0);
  m_pProgress->show();
  m_pStop->show();
  // Offset of the printable area from the paper's corner in printer pixels: the page painter draws
  // from the printable corner, while the image starts at the paper's corner.
  const QPointF printable =
      m_pPrinter->pageRect(QPrinter::DevicePixel).topLeft() - m_pPrinter->paperRect(QPrinter::DevicePixel).topLeft();
  const auto stopAsked = [this] { return m_bRestart || m_bClosing || m_bStopped; };
  {
    QPainter painter(&page.m_work);
    // The image holds screen pixels and says so only through this scale: the page painter sizes
    // its lines and tiles by the painter's own transform.
    painter.scale(ratio, ratio);
    // Together these transforms send printer pixel p to ((p + printable) * k - area corner) *
    // ratio in the image.
    painter.translate(-area.left(), -area.top());
    painter.scale(k, k);
    painter.translate(printable);
    const Progress progress = [&](double fraction) {
      m_pProgress->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
      // Repaints only the area being painted, in widget coordinates, so the partial m_work shows.
      page.update(area.translated(kPageMargin, kPageMargin));
      QApplication::processEvents();
      return !stopAsked();
    };
    m_paint(painter, m_nPage, progress);
  }
  // A restart or a close drops the piece, since its area or scale may no longer fit.
  if (m_bRestart || m_bClosing) {
    page.m_work = QImage();
    return false;
  }
  // Stopped or whole: what was painted is shown.
  page.m_image = page.m_work;
  page.m_imageRect = area;
  page.m_imageScale = k;
  page.m_imageRatio = ratio;
  // A stopped piece is kept but not marked whole, so IsPageComplete stays false and the part is
  // painted again once the stop clears.
  page.m_imageWhole = !m_bStopped;
  page.m_work = QImage();
  page.update();
  return page.m_imageWhole;
}

void CPrintPreviewWnd::UpdateControls() {
  m_pPageLabel->setText(QString::fromUtf8("페이지 %1").arg(m_nPage));
  m_pPrev->setEnabled(m_nPage > 1);
  // The probe runs the view's page check each time the controls update.
  m_pNext->setEnabled(m_hasPage && m_hasPage(m_nPage + 1));
}
