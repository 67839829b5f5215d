/*
 * Runs the preview pane. ShowFile picks a way of showing a file from its upper-cased extension.
 * SetMode resets the shared state (pending drawing read, message, image and picture) and decides
 * which child widget is visible. Drawings go through a loader made on first use; its finished
 * reads arrive in OnDrawingRead, which accepts only the path still in m_strDrawing, and
 * HandOverDrawing and ResumeStoppedDrawing let a viewer take that drawing, or stop its read and
 * later restart it. Images and pictures are painted by OnPaint itself, fitted above the caption
 * strip, while a private client widget forwards its size and paint events to OnSize and OnPaint.
 */
#include "browser/preview/PreviewBar.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

#include "browser/TessaryDoc.h"
#include "browser/preview/DrawingPreviewLoader.h"
#include "browser/preview/DwgPreviewReader.h"
#include "browser/preview/ModelPreview.h"
#include "browser/preview/PreviewPlayer.h"
#include "imaging/CPicture.h"
#include "imaging/CxImage.h"
#include "viewer/drawing/ADwgViewerView.h"

namespace {

// The bar's client area: its size and paint events go to the bar's handlers.
class CPreviewClient : public QWidget {
public:
  // Parented to the bar and kept at least 40 x 40 pixels; every event handler calls back through
  // m_pBar, so the bar must outlive it.
  CPreviewClient(CPreviewBar* bar) : QWidget(bar), m_pBar(bar) { setMinimumSize(40, 40); }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The bar lays its children out over the client's new size, not the bar's outer frame.
    m_pBar->OnSize(event->size().width(), event->size().height());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_pBar->OnPaint(painter);
  }

private:
  CPreviewBar* m_pBar;
};

// Expects an upper-case extension without the dot, as ShowFile passes it; the match is exact, so
// "mp3" or "MP4" is not media.
bool IsMediaExt(const QString& ext) {
  static const char* const kMedia[] = {"AVI", "ASF", "MPG", "MPEG", "MOV", "WMV", "MP3", "WAV"};
  return std::any_of(std::begin(kMedia), std::end(kMedia), [&ext](const char* m) { return ext == QLatin1String(m); });
}

}  // namespace

CPreviewBar::CPreviewBar(QWidget* parent)
    : CKvSizingControlBar(parent), m_pImage(std::make_unique<CxImage>(0)), m_pPicture(std::make_unique<CPicture>()) {}

CPreviewBar::~CPreviewBar() {
  m_pLoader.reset();  // stops the read before the views go
  // Stopped here, before the member m_playerOwner destroys the player.
  if (m_player) m_player->Stop();
}

QString CPreviewBar::UnreadableDrawingText() { return QString::fromUtf8("도면을 읽을 수 없습니다."); }

// Made on the first drawing read; its callback captures this, which is why the destructor resets
// the loader before anything else.
CDrawingPreviewLoader* CPreviewBar::DrawingLoader() {
  if (!m_pLoader) {
    m_pLoader = std::make_unique<CDrawingPreviewLoader>(
        CDrawingPreviewLoader::DefaultReader(),
        [this](const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists) {
          OnDrawingRead(path, std::move(db), std::move(lists));
        });
  }
  return m_pLoader.get();
}

bool CPreviewBar::HandOverDrawing(const QString& path, OdDbDatabasePtr& db, std::shared_ptr<GsDrawingCache>& lists) {
  // Only the drawing this pane was asked for, in drawing mode, with a view present, can be handed
  // over; any other path gets false and the viewer reads the file itself.
  if (m_nMode != PREVIEW_MODE_DRAWING || path.isEmpty() || path != m_strDrawing || !m_pDwgView) return false;
  if (IsReadingDrawing()) {
    // The pane is hidden while the viewer shows the drawing: its read would only double the work.
    m_pLoader->Cancel();
    // The view may still hold the drawing shown before: it must never pass for this one.
    m_strDrawing.clear();
    // Kept so ResumeStoppedDrawing can restart this read; the cleared m_strDrawing also makes a
    // late OnDrawingRead for this path return early.
    m_strStoppedDrawing = path;
    return false;
  }
  // A view without a database (a failed read releases it) has nothing to share.
  if (!m_pDwgView->m_pDb) return false;
  db = m_pDwgView->m_pDb;
  lists = m_pDwgView->drawingCache();
  return true;
}

void CPreviewBar::ResumeStoppedDrawing() {
  // Resumes only while the pane is in drawing mode and nothing else was asked since: ShowFile for
  // another drawing fills m_strDrawing, and SetMode clears m_strStoppedDrawing.
  if (m_strStoppedDrawing.isEmpty() || m_nMode != PREVIEW_MODE_DRAWING || !m_strDrawing.isEmpty()) return;
  // std::exchange moves the path across and empties m_strStoppedDrawing, so a second call does
  // nothing.
  m_strDrawing = std::exchange(m_strStoppedDrawing, QString());
  DrawingLoader()->Load(m_strDrawing);
}

bool CPreviewBar::IsReadingDrawing() const { return m_pLoader && m_pLoader->IsPending(); }

bool CPreviewBar::ShowsPartialDrawing() const {
  return m_nMode == PREVIEW_MODE_DRAWING && !m_strDrawing.isEmpty() && m_pDwgView && m_pDwgView->IsDrawingPartial();
}

void CPreviewBar::OnDrawingRead(const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists) {
  // Results for a path no longer wanted (another file shown, a mode change, a handed-over read)
  // are dropped.
  if (path != m_strDrawing || m_nMode != PREVIEW_MODE_DRAWING || !m_pDwgView) return;
  if (!db) {
    // Nothing of the previous drawing stays: the pane is empty and says why.
    m_pDwgView->m_pDevice.release();
    m_pDwgView->m_pPrinterDevice.release();
    m_pDwgView->m_pDb.release();
    m_pDwgView->AttachDatabase();
    // With the view hidden and no image or picture left by SetMode, OnPaint draws m_strMessage in
    // the picture area.
    ShowChild(m_pDwgView, false);
    m_strMessage = UnreadableDrawingText();
    if (m_pClient) m_pClient->update();
    emit drawingRead(path, false);
    return;
  }
  m_pDwgView->m_pDevice.release();
  m_pDwgView->m_pPrinterDevice.release();
  m_pDwgView->m_pDb = db;
  // The lists the loader's worker made become the view's, so setting up its views only draws.
  m_pDwgView->setDatabase(db.get());
  m_pDwgView->adoptDrawingCache(std::move(lists));
  m_pDwgView->AttachDatabase();
  // Revealed only now: ShowFile hid the view when the read started.
  ShowChild(m_pDwgView, true);
  m_pDwgView->update();
  emit drawingRead(path, true);
}

int CPreviewBar::OnCreate() {
  // The client becomes the dock's content; the children below share its area above the strip.
  m_pClient = new CPreviewClient(this);
  setWidget(m_pClient);

  // Made hidden; only ShowFile for a 3DS file shows it.
  m_glView = new CModelPreviewView(m_pClient);
  m_glView->setObjectName(QString::number(IDC_PREVIEW_GLVIEW));
  m_glView->hide();

  m_caption = new QLabel(m_pClient);
  m_caption->setAlignment(Qt::AlignCenter);
  m_caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QFont font = m_caption->font();
  font.setPixelSize(12);
  font.setWeight(QFont::Thin);
  m_caption->setFont(font);

  // Hidden until SetMode or a finished read shows it.
  m_pDwgView = new CADwgViewerView(m_pClient);
  m_pDwgView->setObjectName(QString::number(IDC_PREVIEW_DWGVIEW));
  m_pDwgView->hide();
  return 0;
}

// Made once, on the first media file; m_playerOwner owns it and m_player is only an alias. Before
// OnCreate there is no client and the result is null.
IPreviewPlayer* CPreviewBar::Player() {
  if (!m_player && m_pClient) {
    m_playerOwner = CreatePreviewPlayer(m_pClient);
    m_player = m_playerOwner.get();
    if (m_player && m_player->Widget()) {
      // Reparented to the client whatever parent the factory gave it, and hidden until
      // SetMode(PREVIEW_MODE_MEDIA) shows it.
      m_player->Widget()->setParent(m_pClient);
      m_player->Widget()->setObjectName(QString::number(IDC_MEDIA_PLAYER));
      m_player->Widget()->hide();
    }
  }
  return m_player;
}

void CPreviewBar::ShowChild(QWidget* child, bool show) {
  if (child) child->setVisible(show);
}

void CPreviewBar::OnSize(int cx, int cy) {
  // Every view gets the area above the strip, clamped at zero: a 300 x 200 client gives views of
  // 300 x 178 and the caption the band from y 180 to 200, leaving a 2-pixel gap.
  const int h = std::max(0, cy - kStripHeight);
  if (m_pDwgView) m_pDwgView->setGeometry(0, 0, cx, h);
  if (m_glView) {
    m_glView->setGeometry(0, 0, cx, h);
    // ZoomAll only schedules a repaint, in which the wireframe is fitted to the new size.
    m_glView->ZoomAll();
  }
  if (m_caption) m_caption->setGeometry(0, cy - kCaptionHeight, cx, kCaptionHeight);
  if (m_player && m_player->Widget()) m_player->Widget()->setGeometry(0, 0, cx, h);
  if (m_pClient) m_pClient->update();
}

void CPreviewBar::LayoutPlayer() {
  if (!m_pClient || !m_player || !m_player->Widget()) return;
  // The same geometry OnSize gives the player, for a player made after the last resize.
  m_player->Widget()->setGeometry(0, 0, m_pClient->width(), std::max(0, m_pClient->height() - kStripHeight));
}

void CPreviewBar::SetMode(PreviewMode mode) {
  // Whatever the pane shows next, a drawing still being read is no longer wanted.
  if (m_pLoader) m_pLoader->Cancel();
  m_strDrawing.clear();
  m_strStoppedDrawing.clear();
  m_strMessage.clear();
  // Both stores are emptied on every call, so OnPaint draws nothing until ShowFile loads a new
  // image or picture.
  m_pImage->Clear(0);
  m_pPicture->FreePictureData();
  // Null before the first media file; ShowChild ignores null.
  QWidget* player = m_player ? m_player->Widget() : nullptr;
  switch (mode) {
    case PREVIEW_MODE_DRAWING:
      ShowChild(m_pDwgView, true);
      ShowChild(player, false);
      break;
    case PREVIEW_MODE_IMAGE:
      ShowChild(m_pDwgView, false);
      ShowChild(player, false);
      break;
    case PREVIEW_MODE_MEDIA:
      ShowChild(player, true);
      ShowChild(m_pDwgView, false);
      break;
    // An unknown mode leaves m_nMode and the visible children as they were, though the state above
    // has already been cleared.
    default:
      if (m_pClient) m_pClient->update();
      return;
  }
  // The model view shows only for a model (the pane's other modes cover the same area).
  ShowChild(m_glView, false);
  m_nMode = mode;
  if (m_pClient) m_pClient->update();
}

void CPreviewBar::StopPlayer() {
  if (m_player) m_player->Stop();
}

// Image mode with nothing loaded: the picture area stays blank.
void CPreviewBar::ClearPicture() { SetMode(PREVIEW_MODE_IMAGE); }

void CPreviewBar::SetCaption(const QString& text) {
  if (m_caption) m_caption->setText(text);
}

// Tried in this order on the upper-cased extension: DWG, DWF and DXF as drawings when
// drawingPreview is on, 3DS as a model, media types, then image types, DIB, WMF and EMF pictures,
// and a DWG's stored picture when drawingPreview is off. Returns nothing for an empty path, before
// OnCreate, or for media.
std::optional<QString> CPreviewBar::ShowFile(const QString& path, bool drawingPreview) {
  if (path.isEmpty() || !m_pClient) return std::nullopt;
  const QString ext = GetFileExt(path).toUpper();
  if ((ext == QLatin1String("DWG") || ext == QLatin1String("DWF") || ext == QLatin1String("DXF")) && drawingPreview) {
    // SetMode comes first because it clears m_strDrawing and cancels any earlier read; it also
    // shows the drawing view, which is hidden again until OnDrawingRead.
    SetMode(PREVIEW_MODE_DRAWING);
    ShowChild(m_pDwgView, false);
    m_strDrawing = path;
    DrawingLoader()->Load(path);
    return ext + QStringLiteral(" 파일");
  }
  if (ext == QLatin1String("3DS")) {
    // The load's result is not checked, so a failed load leaves the view empty; the view is shown
    // only after SetMode, which hides it.
    m_glView->Load3DSFile(path, path);
    SetMode(PREVIEW_MODE_DRAWING);
    ShowChild(m_pDwgView, false);
    ShowChild(m_glView, true);
    m_glView->ZoomAll();
    return QStringLiteral("3DS 파일");
  }
  if (IsMediaExt(ext)) {
    // Stop, source, rewind, play: the file always starts from 0 s, even if it was playing; with no
    // player the pane still switches to media mode.
    if (IPreviewPlayer* player = Player()) {
      player->Stop();
      player->SetFileName(path);
      player->SetCurrentPosition(0.0);
      player->Play();
    }
    // Laid out before SetMode shows it, so a player made after the last OnSize does not appear at
    // a stale size.
    LayoutPlayer();
    SetMode(PREVIEW_MODE_MEDIA);
    return std::nullopt;
  }
  SetMode(PREVIEW_MODE_IMAGE);
  QString text;
  const ImageType type = GetImageTypeFromExt(ext);
  if (type != IMAGE_TYPE_UNKNOWN) {
    m_pImage->Load(path, int(type));
    // Status text is width x height x bits per pixel as the image reports them, e.g. "640 x 480 x
    // 24".
    text = QStringLiteral("%1 x %2 x %3").arg(m_pImage->GetWidth()).arg(m_pImage->GetHeight()).arg(m_pImage->GetBpp());
  } else if (ext == QLatin1String("DIB") || ext == QLatin1String("WMF") || ext == QLatin1String("EMF")) {
    // The image store is emptied so OnPaint, which prefers a valid image, falls back to the
    // picture; pictures report a fixed 24 bits.
    m_pImage->Destroy();
    m_pPicture->Load(path);
    text = QStringLiteral("%1 x %2 x 24").arg(m_pPicture->GetWidth()).arg(m_pPicture->GetHeight());
  } else if (ext == QLatin1String("DWG")) {
    CDwgPreviewReader reader;
    const QImage picture = reader.Draw(path, kDwgPictureWidth, kDwgPictureHeight);
    m_pImage->Destroy();
    m_pImage->CreateFromHBITMAP(picture);
    text = QStringLiteral("DWG 파일");
  } else {
    // Unknown types leave nothing to paint and an empty status text.
    m_pImage->Destroy();
    SetMode(PREVIEW_MODE_IMAGE);
  }
  m_pClient->update();
  return text;
}

void CPreviewBar::OnPaint(QPainter& painter) {
  if (!m_pClient) return;
  const int cw = m_pClient->width(), ch = m_pClient->height();
  int iw = 0, ih = 0;
  // The image wins when both are valid; ShowFile destroys the image whenever it loads a picture.
  const bool image = m_pImage->IsValid();
  if (image) {
    iw = int(m_pImage->GetWidth());
    ih = int(m_pImage->GetHeight());
  } else if (m_pPicture->IsValid()) {
    iw = m_pPicture->GetWidth();
    ih = m_pPicture->GetHeight();
  }
  // The message is drawn only when there is no picture and room above the strip, word-wrapped
  // within that area.
  if ((iw <= 0 || ih <= 0) && !m_strMessage.isEmpty() && ch > kStripHeight) {
    painter.drawText(QRect(0, 0, cw, ch - kStripHeight), Qt::AlignCenter | Qt::TextWordWrap, m_strMessage);
    return;
  }
  if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= kStripHeight) return;
  // Fits the area above the strip: an 800 x 600 image in a 400 x 322 client gets s = min(0.5, 0.5,
  // 1) = 0.5, so 400 x 300 at (0, 0); a 100 x 50 image keeps its size and is centred at (150,
  // 125).
  const double s = std::min({double(cw) / iw, double(ch - kStripHeight) / ih, 1.0});  // never enlarged
  const int w = int(iw * s), h = int(ih * s);
  const int x = (cw - w) / 2, y = (ch - h - kStripHeight) / 2;
  // A very thin image can round to nothing: 1000 x 1 in a 400-wide client gives s = 0.4 and a
  // height of 0.
  if (w <= 0 || h <= 0) return;
  if (image) {
    m_pImage->Stretch(&painter, x, y, w, h);
  } else {
    m_pPicture->Show(&painter, QRect(x, y, w, h));
  }
}
