// The file list's thumbnail workers.
#include "browser/list/TessaryView.h"
#include "browser/thumbs/ThumbnailWorker.h"

IThumbnailWorkers* CTessaryView::ThumbnailWorkers() {
  // A child object: its destructor stops and waits for the workers before the view is gone.
  auto* workers = findChild<CThumbnailWorkers*>(QString(), Qt::FindDirectChildrenOnly);
  if (!workers) workers = new CThumbnailWorkers(Model(), nullptr, this);
  return workers;
}
