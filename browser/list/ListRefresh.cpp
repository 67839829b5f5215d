/*
 * Chooses the extension patterns for a listing and refills the list view for a folder.
 * RefreshFileList keeps a fixed order. It stops the thumbnail workers, clears the rows and shows
 * that nothing is selected. It then applies the view mode, puts in the ".." row, hands the
 * patterns to the view and lists the folder. Finally it copies the names to the document and
 * restarts the workers, in thumbnail mode only.
 */
#include "browser/list/ListRefresh.h"

#include <QDir>
#include <QFileInfo>

#include "browser/TessaryDoc.h"
#include "browser/list/TessaryView.h"

const QStringList& AllListPatterns() {
  static const QStringList patterns = {
      QStringLiteral(".DIRECTORY"), QStringLiteral(".DWG"),  QStringLiteral(".DWF"), QStringLiteral(".DXF"),
      QStringLiteral(".JPG"),       QStringLiteral(".GIF"),  QStringLiteral(".BMP"), QStringLiteral(".TIF"),
      QStringLiteral(".TIFF"),      QStringLiteral(".JPEG"), QStringLiteral(".PNG"), QStringLiteral(".MNG"),
      QStringLiteral(".JNG"),       QStringLiteral(".TGA"),  QStringLiteral(".PCX"), QStringLiteral(".DIB"),
      QStringLiteral(".WMF"),       QStringLiteral(".EMF"),  QStringLiteral(".PSD"), QStringLiteral(".3DS"),
      QStringLiteral(".AVI"),       QStringLiteral(".ASF"),  QStringLiteral(".MPG"), QStringLiteral(".MPEG"),
      QStringLiteral(".MOV"),       QStringLiteral(".WMV"),  QStringLiteral(".MP3"), QStringLiteral(".WAV")};
  return patterns;
}

QStringList ListPatterns(bool showAll, const std::function<bool(const QString& pattern)>& enabled) {
  if (showAll) return {QStringLiteral(".ALL")};
  QStringList out;
  for (const QString& pattern : AllListPatterns()) {
    // Without an enabled callback no pattern is taken. The empty result then makes RefreshFileList
    // skip the listing.
    if (enabled && enabled(pattern)) out.append(pattern);
  }
  return out;
}

bool FolderHasParentRow(const QString& folder) {
  const QFileInfo info(folder);
  // A missing path, a plain file or the root, such as "/", gets no ".." row.
  return info.isDir() && !QDir(folder).isRoot();
}

void RefreshFileList(CTessaryView& view, const QString& folder, const QStringList& patterns,
                     IThumbnailWorkers* workers) {
  // The workers are stopped before the rows they work on are cleared.
  if (workers) workers->StopAll();
  auto* doc = dynamic_cast<CTessaryDoc*>(view.GetDocument());
  view.ResetList();
  // Nothing is selected in a new listing: the status and the preview say so.
  view.ShowNoSelection();
  // An empty folder name leaves the list reset and empty; the view mode and the document's index
  // stay untouched.
  if (folder.isEmpty()) return;
  view.ApplyViewMode(GetListViewMode());
  // -1 marks that the document has no current item.
  if (doc) doc->m_nCurIndex = -1;
  if (FolderHasParentRow(folder)) {
    ShellListRow parent;
    parent.name = QStringLiteral("..");
    parent.isFolder = true;
    parent.icon = view.Icons().FolderIcon();
    view.Model()->InsertRow(0, parent);
  }
  for (const QString& pattern : patterns) view.AddPattern(pattern);
  // With no patterns nothing is listed, so at most the ".." row remains.
  if (!patterns.isEmpty()) view.ListFolder();
  view.CopyNamesToDocument();
  // Thumbnails restart only for a real folder, since an empty name returned earlier, and only in
  // thumbnail mode.
  if (workers && GetListViewMode() == VIEW_MODE_THUMBNAILS) workers->Start(folder);
}
