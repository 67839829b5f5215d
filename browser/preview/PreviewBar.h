#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "kit/db/OdDbDatabase.h"
#include "uikit/KvSizingControlBar.h"

class GsDrawingCache;

class CADwgViewerView;
class CDrawingPreviewLoader;
class CModelPreviewView;
class CPicture;
class CxImage;
class IPreviewPlayer;
class QLabel;
class QPainter;

enum PreviewMode { PREVIEW_MODE_DRAWING = 0, PREVIEW_MODE_IMAGE = 1, PREVIEW_MODE_MEDIA = 2 };

inline constexpr unsigned IDC_PREVIEW_GLVIEW = 102;
inline constexpr unsigned IDC_MEDIA_PLAYER = 111;
inline constexpr unsigned IDC_PREVIEW_DWGVIEW = 112;

// The docking bar "미리보기": the selected file of the list as a drawing in an embedded drawing view,
// a 3DS model as a wireframe, audio or video in a media player, or an image or picture painted by
// the bar itself, above a 20-pixel caption strip with the file's name.
class CPreviewBar : public CKvSizingControlBar {
  Q_OBJECT
public:
  // Height of the strip below the picture area, and of the caption in it.
  static constexpr int kStripHeight = 22;
  static constexpr int kCaptionHeight = 20;
  // Size at which a DWG's stored picture is drawn when drawings are not opened.
  static constexpr int kDwgPictureWidth = 368;
  static constexpr int kDwgPictureHeight = 168;

  explicit CPreviewBar(QWidget* parent = nullptr);
  ~CPreviewBar() override;

  void SetMode(PreviewMode mode);
  int Mode() const { return m_nMode; }
  void LayoutPlayer();

  // Shows a file. drawingPreview: the "PREVIEW" setting (drawings opened in the drawing view).
  // Returns the description for the status bar's first pane, or nothing when that pane keeps
  // its text (media files).
  std::optional<QString> ShowFile(const QString& path, bool drawingPreview);
  // The folder refresh: the player stopped; image and picture freed in image mode.
  void StopPlayer();
  void ClearPicture();
  void SetCaption(const QString& text);

  // The client area the children and the picture share (the dock's content widget).
  QWidget* ClientArea() const { return m_pClient; }

  // Drawings are read on a worker and shown when ready; until then the drawing view is hidden,
  // so a drawing never shows under another file's name.
  CDrawingPreviewLoader* DrawingLoader();
  bool IsReadingDrawing() const;
  // The drawing on show is too complex to draw whole: only part of it is drawn.
  bool ShowsPartialDrawing() const;
  // The file whose drawing is asked for or shown (empty when none).
  const QString& DrawingPath() const { return m_strDrawing; }
  // Gives the drawing of that file to a viewer that opens it: the one shown here (shared, never
  // read again), or, while it is still being read here, nothing: the read stops so that the viewer's
  // own is the only one. False unless a drawing is handed over.
  bool HandOverDrawing(const QString& path, OdDbDatabasePtr& db, std::shared_ptr<GsDrawingCache>& lists);
  // Back in the file window after a read stopped by HandOverDrawing: the pane reads that drawing
  // again, unless it has been asked to show something else since.
  void ResumeStoppedDrawing();
  // Text painted in the picture area instead of a picture (a drawing that could not be read).
  const QString& Message() const { return m_strMessage; }
  static QString UnreadableDrawingText();

signals:
  // A drawing asked for by ShowFile was read (ok) or could not be (not ok).
  void drawingRead(const QString& path, bool ok);

public:
  QLabel* m_caption = nullptr;
  CModelPreviewView* m_glView = nullptr;
  CADwgViewerView* m_pDwgView = nullptr;
  std::unique_ptr<CxImage> m_pImage;
  std::unique_ptr<CPicture> m_pPicture;
  IPreviewPlayer* m_player = nullptr;  // made on the first media file

  // Handlers of the client area's events.
  void OnSize(int cx, int cy);
  void OnPaint(QPainter& painter);

protected:
  int OnCreate() override;

private:
  IPreviewPlayer* Player();
  void ShowChild(QWidget* child, bool show);

  void OnDrawingRead(const QString& path, OdDbDatabasePtr db, std::shared_ptr<GsDrawingCache> lists);

  QWidget* m_pClient = nullptr;
  std::unique_ptr<CDrawingPreviewLoader> m_pLoader;
  QString m_strDrawing;
  QString m_strStoppedDrawing;  // the drawing whose read HandOverDrawing stopped
  QString m_strMessage;
  std::unique_ptr<IPreviewPlayer> m_playerOwner;
  int m_nMode = PREVIEW_MODE_IMAGE;
};
