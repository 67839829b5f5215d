#pragma once

#include <QString>
#include <QStringList>

class CCommandLineBar;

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
