/*
 * Holds one process-wide viewer opener, which starts empty on first use. Finds a widget's
 * file-list host among the direct children of its top-level window, by object name.
 */
#include "browser/list/FileListHost.h"

#include <QWidget>

namespace {
ViewerOpener& Opener() {
  static ViewerOpener opener;
  return opener;
}
}  // namespace

void SetViewerOpener(ViewerOpener opener) { Opener() = std::move(opener); }
const ViewerOpener& GetViewerOpener() { return Opener(); }

IFileListHost* FindFileListHost(const QWidget* inside) {
  const QWidget* window = inside ? inside->window() : nullptr;
  if (!window) return nullptr;
  for (QObject* child : window->children()) {
    // The first child with that name decides the result. If that child is no IFileListHost, the
    // result is null.
    if (child->objectName() == QLatin1String("FileListHost")) return dynamic_cast<IFileListHost*>(child);
  }
  return nullptr;
}
