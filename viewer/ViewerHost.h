#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "kit/db/OdDbDatabase.h"

class CCommandLineBar;
class GsDrawingCache;

// What a viewer needs from the window around it: the folder the file list shows, the command line
// bar and the way back to the file window. The main frame implements it; a viewer outside such a
// window finds none.
class IViewerHost {
public:
  virtual ~IViewerHost() = default;

  virtual QString CurrentFolder() const = 0;
  // Null while the window shows no command line bar.
  virtual CCommandLineBar* CommandLineBar() const = 0;
  // Leaves the viewer for the file window, with the browser's bars as the user left them.
  virtual void BackToFiles() = 0;
  // How far a long read is, for the window's status bar: a text and a percentage (-1 when none is
  // known); an empty text when it is over.
  virtual void ShowReadProgress(const QString& text, int percent) {
    Q_UNUSED(text);
    Q_UNUSED(percent);
  }
  // The drawing of that file when the window has it read already (the preview pane), with its
  // lists; a read of it still going on there stops. False when the viewer must read it itself.
  virtual bool TakeReadDrawing(const QString& path, OdDbDatabasePtr& db, std::shared_ptr<GsDrawingCache>& lists) {
    Q_UNUSED(path);
    Q_UNUSED(db);
    Q_UNUSED(lists);
    return false;
  }
};

// The list of names a viewer steps through with previous/next: the file list's names for the
// current folder and which one is current. The program's document implements it.
class IViewerFileList {
public:
  virtual ~IViewerFileList() = default;

  // True when the upper-cased name contains any entry of the set (entries compared as given).
  virtual bool MatchesExtension(const QStringList& extensions, const QString& name) const = 0;
  // Walks down (previous) or up (next) from the current index to the nearest matching name; on a
  // match builds folder + "/" (unless the folder ends with one) + name, makes it current, and
  // returns true. Otherwise nothing changes.
  virtual bool GetPrevFile(const QStringList& extensions, const QString& folder, QString& path) = 0;
  virtual bool GetNextFile(const QStringList& extensions, const QString& folder, QString& path) = 0;
  // The names in list order and the current one's index (-1 for none).
  virtual const QStringList& FileNames() const = 0;
  virtual int CurrentFileIndex() const = 0;
};
