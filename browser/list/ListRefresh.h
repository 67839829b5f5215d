#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CTessaryView;

// The thumbnail makers of the list; stopped before every listing, started again in thumbnail mode.
class IThumbnailWorkers {
public:
  virtual ~IThumbnailWorkers() = default;
  // Stops each running worker and waits for it.
  virtual void StopAll() = 0;
  virtual void Start(const QString& folder) = 0;
};

// Every extension pattern the list can filter by, in the order the list adds them.
const QStringList& AllListPatterns();
// The patterns of one listing: ".ALL" alone when all files are shown, otherwise each enabled one
// (".DIRECTORY", ".DWG", ...) in the list's order.
QStringList ListPatterns(bool showAll, const std::function<bool(const QString& pattern)>& enabled);

// True when the folder gets a ".." row: it exists and is not the file system's root.
bool FolderHasParentRow(const QString& folder);

// Refills the file list for a folder (the caller has switched the comments first): the workers
// stopped, the list reset and filled, the document's names copied and, in thumbnail mode, the
// workers started again.
void RefreshFileList(CTessaryView& view, const QString& folder, const QStringList& patterns,
                     IThumbnailWorkers* workers);
