#include "browser/list/FileListHost.h"

namespace {
ViewerOpener& Opener() {
  static ViewerOpener opener;
  return opener;
}
}  // namespace

void SetViewerOpener(ViewerOpener opener) { Opener() = std::move(opener); }
const ViewerOpener& GetViewerOpener() { return Opener(); }
