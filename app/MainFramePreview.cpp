#include "app/MainFramePreview.h"

#include "app/MainFrame.h"
#include "browser/options/ProgramOptions.h"
#include "browser/preview/PreviewBar.h"
#include "fw/View.h"

CPreviewBar* FramePreviewBar(const CMainFrame& frame) { return dynamic_cast<CPreviewBar*>(frame.m_pPreviewBar); }

void UpdateFramePreview(CMainFrame& frame, const QString& path) {
  CPreviewBar* bar = FramePreviewBar(frame);
  if (!bar) return;
  // No file (nothing selected, the shown one deleted): the pane and its description empty.
  if (path.isEmpty()) {
    bar->StopPlayer();
    bar->ClearPicture();
    frame.SetStatusPane(0, QString());
    return;
  }
  const std::optional<QString> description = bar->ShowFile(path, ProgramOptions::PreviewPaneShowsDrawings() != 0);
  // A file with no description (a media file) leaves no other file's description behind.
  frame.SetStatusPane(0, description.value_or(QString()));
  if (bar->Mode() == PREVIEW_MODE_MEDIA) {
    if (CView* view = frame.GetActiveView()) view->setFocus();
  }
}

void SetFramePreviewCaption(CMainFrame& frame, const QString& text) {
  if (CPreviewBar* bar = FramePreviewBar(frame)) bar->SetCaption(text);
}

void StopFramePreviewPlayer(CMainFrame& frame) {
  if (CPreviewBar* bar = FramePreviewBar(frame)) bar->StopPlayer();
}

void ClearFramePreview(CMainFrame& frame) {
  if (CPreviewBar* bar = FramePreviewBar(frame)) bar->ClearPicture();
}
