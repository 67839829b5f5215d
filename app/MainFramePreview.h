#pragma once

#include <QString>

class CMainFrame;
class CPreviewBar;

// The main frame's preview pane as the file list and the refresh use it.
CPreviewBar* FramePreviewBar(const CMainFrame& frame);
// Shows the file in the pane and its description in the status bar's first pane; a media file
// gives the keyboard back to the list.
void UpdateFramePreview(CMainFrame& frame, const QString& path);
void SetFramePreviewCaption(CMainFrame& frame, const QString& text);
void StopFramePreviewPlayer(CMainFrame& frame);
// Frees the pane's picture and leaves it empty, in image mode.
void ClearFramePreview(CMainFrame& frame);
