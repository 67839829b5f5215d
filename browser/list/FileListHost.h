#pragma once

#include <QString>
#include <functional>

class QWidget;

#include "browser/TessaryDoc.h"
#include "browser/comments/CommentFile.h"

// What the file list needs from the window around it: the folder tree, the viewers, the status and
// comment bars, the preview pane and the comment map. The main frame implements it; tests use a fake.
class IFileListHost {
public:
  virtual ~IFileListHost() = default;

  virtual QString CurrentFolder() const = 0;
  // Refills the list (the frame's refresh message).
  virtual void RefreshList() = 0;
  virtual void OpenInViewer(const QString& path, FileKind kind) = 0;
  virtual void GoToParentFolder() = 0;
  // Selects the child of the tree's selected folder with that name; unknown names change nothing.
  virtual void SelectChildFolder(const QString& name) = 0;
  // Selects a folder (a path or a root's name) in the tree without refreshing the list.
  virtual void SelectStartFolder(const QString& folder) { Q_UNUSED(folder); }
  // Pane 0..2 of the status bar.
  virtual void SetStatusPane(int pane, const QString& text) = 0;
  virtual void SetCommentPane(const QString& text) = 0;
  // The comments of the listed folder, file name to comment; null when there are none to keep.
  virtual CommentMap* Comments() = 0;
  // Around a file operation, which moves the comments of the files it works on in the folders'
  // comment files: the held comments are written first and read again after.
  virtual void SaveComments() {}
  virtual void ReloadComments() {}

  // Preview pane: caption, the picture of the current file, its media player.
  virtual void SetPreviewCaption(const QString& text) { Q_UNUSED(text); }
  virtual void UpdatePreview(const QString& path) { Q_UNUSED(path); }
  virtual void StopMediaPlayer() {}
};

// The window's host object for the file list inside it (the frame names it "FileListHost"); null
// when the widget sits in no such window.
IFileListHost* FindFileListHost(const QWidget* inside);

// Where the file list's "open in a viewer" goes until the frame switches to the viewers itself:
// the viewers' issue sets it; without one, opening a file of a kind does nothing.
using ViewerOpener = std::function<void(const QString& path, FileKind kind)>;
void SetViewerOpener(ViewerOpener opener);
const ViewerOpener& GetViewerOpener();
